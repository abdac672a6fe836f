#pragma once

#include "backend/server_error.h"

#include <optional>

struct sqlite3;

namespace erpdb {

// Keeps a statement that a user wrote to the ERP's schemas, as the server keeps the schemas'
// owner to them: the layer's own tables (users and their password hashes, the session, the
// settings), SQLite's catalogue and its table-valued functions, the TEMP database, PRAGMA,
// ATTACH, DETACH and VACUUM are refused, directly, through a view or in a copied table. DUAL is
// read only. Of the functions, only those of the server's dialect may be called. A user defines
// no triggers: they would run later inside the layer's own statements.
//
// The check is SQLite's authorizer, on the handle only while this guard lives: prepare the user's
// statement inside it and nothing else. No callback into this copy of the library stays on a
// handle that may outlive it, and the layer's own statements, prepared outside a guard, reach
// what they need.
class UserSqlGuard {
public:
    explicit UserSqlGuard(sqlite3* handle);
    ~UserSqlGuard();
    UserSqlGuard(const UserSqlGuard&) = delete;
    UserSqlGuard& operator=(const UserSqlGuard&) = delete;

    // Refuses what SQLite's authorizer is never asked about: VACUUM, which may also write a copy
    // of the database to a file. SQL is the statement as SQLite runs it.
    static void refuseUncheckedStatement(const QString& sql);

    // Prepares with PREPARE (a callable that raises ServerError) and raises the server's error
    // for what the guard refused in place of SQLite's own.
    template <typename Prepare> auto prepare(Prepare&& prepare)
    {
        try {
            return prepare();
        } catch (const backend::ServerError&) {
            if (m_refusal)
                throw *m_refusal;
            throw;
        }
    }

    // After prepare(): the query of a view or of a table made from a query, which SQLite checks
    // only when the view is read and never row by row as the table is filled, must be one that
    // its author may run. A view read later by the layer's own statements is no way around the
    // guard. SQL is the statement as SQLite runs it.
    void checkDefinedQuery(const QString& sql);

private:
    static int authorize(void* guard, int action, const char* first, const char* second, const char* database,
        const char* trigger);
    int refuse(int code, const QString& text);

    int authorizeFunction(const char* name);
    int authorizeObject(int action, const char* first, const char* second, const char* database);

    sqlite3* m_handle;
    std::optional<backend::ServerError> m_refusal;
    // A definition runs: SQLite's own statements that keep the catalogue follow it.
    bool m_definesSchema = false;
    // The statement creates a table or a view, whose query checkDefinedQuery() reads again.
    bool m_definesQuery = false;
};

} // namespace erpdb
