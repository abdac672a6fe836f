#pragma once

#include "erpdb/session_state.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

struct sqlite3;

namespace erpdb {

struct Routine;
struct Translation;

// What this library keeps for one SQLite handle: the dialect's functions are installed on it,
// its session state is read from and written to the handle's TEMP table, and translations
// of the statements it ran are kept for reuse. It lives as long as the handle does: SQLite
// destroys it when the handle closes.
struct HandleState {
    explicit HandleState(sqlite3* owner)
        : handle(owner)
    {
    }

    struct RoutineBinding {
        HandleState* state;
        const Routine* routine;
    };

    sqlite3* handle;
    SessionState session;
    QHash<QString, std::shared_ptr<const Translation>> translations;
    std::vector<std::unique_ptr<RoutineBinding>> routineBindings;

    // Reads the session from the handle (and the database-wide clock setting), and fixes
    // SYSDATE for the statement about to run.
    void loadSession();
    // Writes the session back to the handle.
    void saveSession();

    // The statement's translation, from the cache when the same text ran before.
    std::shared_ptr<const Translation> translation(const QString& sql);
    void forgetTranslations() { translations.clear(); }

private:
    QSet<QString> schemas() const;
};

// The handle's state, installing the dialect on the handle first when it is not there yet.
HandleState& dialectFor(sqlite3* handle);

// Registers the dialect's SQL functions (and the packaged functions) on the handle.
void registerSqlFunctions(HandleState& state);

// Runs SQL that returns no rows, raising the server's error on failure.
void executeSql(sqlite3* handle, const char* sql);

} // namespace erpdb
