/*
 * Releases SQLite handles for their unique_ptr owners and prepares statements; a refusal comes
 * back as null or, from prepareSqliteOrRaise(), as a thrown ServerError.
 */
#include "erpdb/sqlite_statement.h"

#include "erpdb/sqlite_errors.h"

#include <sqlite3.h>

namespace erpdb {

void SqliteFinalizer::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

void SqliteCloser::operator()(sqlite3* handle) const
{
    // Succeeds even with statements still open; SQLite then frees the database after the last is
    // finalized.
    sqlite3_close_v2(handle);
}

SqliteStatementHandle prepareSqlite(sqlite3* handle, const char* sql, int bytes, unsigned flags)
{
    sqlite3_stmt* statement = nullptr;
    // SQLite leaves no statement behind when it refuses one.
    if (sqlite3_prepare_v3(handle, sql, bytes, flags, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    return SqliteStatementHandle(statement);
}

SqliteStatementHandle prepareSqliteOrRaise(sqlite3* handle, const char* sql, int bytes)
{
    SqliteStatementHandle prepared = prepareSqlite(handle, sql, bytes);
    // Nothing may use HANDLE before serverErrorFor() has read the refusal.
    if (!prepared)
        throw serverErrorFor(handle);
    return prepared;
}

} // namespace erpdb
