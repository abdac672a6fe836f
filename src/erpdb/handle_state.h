#pragma once

#include "erpdb/session_state.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

struct sqlite3;

namespace erpdb {

struct Translation;

// What this copy of the library keeps for one SQLite handle: translations of the statements
// it ran, for reuse. It lives as long as the handle does: SQLite destroys it when the handle
// closes.
//
// Everything else lives in the handle itself, so that a program and a module that link
// their own copies of this library share one session on one handle: the dialect's functions
// are installed once, by whichever copy sees the handle first, and the session is kept in the
// handle's TEMP table.
struct HandleState {
    explicit HandleState(sqlite3* owner)
        : handle(owner)
    {
    }

    sqlite3* handle;
    QHash<QString, std::shared_ptr<const Translation>> translations;
    // The connections of this copy on the handle; the last one releases the dialect.
    int connections = 0;
    // The SQL functions (name, number of arguments) this copy installed on the handle, which
    // point into its code; none when another copy had installed the dialect first.
    std::vector<std::pair<QByteArray, int>> installedFunctions;

    // The statement's translation, from the cache when the same text ran before.
    std::shared_ptr<const Translation> translation(const QString& sql);
    void forgetTranslations() { translations.clear(); }

private:
    QSet<QString> schemas() const;
};

// This copy's state for the handle, installing the dialect on the handle first when no copy
// has installed it yet.
HandleState& dialectFor(sqlite3* handle);

// Drops this copy's state for the handle, the marker it registered there and the dialect's
// functions when this copy installed them. A handle adopted from another library outlives this
// copy's code, which may be unloaded with the module: the handle must keep no callback into it.
// The copy that uses the handle next installs the dialect again; the session, kept in the
// handle's TEMP table, stays.
void releaseDialect(sqlite3* handle);

// The handle's session as stored in its TEMP table, with SYSDATE fixed at the time of reading.
SessionState loadSession(sqlite3* handle);
// Stores the session in the handle's TEMP table.
void saveSession(sqlite3* handle, const SessionState& session);

// Runs SQL: COMMIT, ROLLBACK or ROLLBACK TO a savepoint. The session lives in a table, but on
// the server it is no part of any transaction: a rollback keeps it as it stood. Every commit and
// rollback of this layer goes through here.
void endTransaction(sqlite3* handle, const char* sql);
// The same for a caller that cannot report a failure (an undo on the way out of an error).
void endTransactionQuietly(sqlite3* handle, const char* sql) noexcept;

// Registers the dialect's SQL functions (and the packaged functions) on the handle.
void registerSqlFunctions(sqlite3* handle);

// Runs SQL that returns no rows, raising the server's error on failure.
void executeSql(sqlite3* handle, const char* sql);

} // namespace erpdb
