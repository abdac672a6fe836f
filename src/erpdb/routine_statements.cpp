/*
 * Hands out SQLite statements cached by their exact SQL text: the first request prepares one and a
 * later request resets that same object, so callers using one text share it.
 */
#include "erpdb/routines.h"

#include "erpdb/schema_sqlite.h"

namespace erpdb {

RoutineStatements::RoutineStatements(sqlite3* handle)
    : m_handle(handle)
{
}

RoutineStatements::~RoutineStatements() = default;

schema::SqliteStatement& RoutineStatements::prepared(const std::string& sql)
{
    std::unique_ptr<schema::SqliteStatement>& statement = m_statements[sql];
    if (!statement)
        statement = std::make_unique<schema::SqliteStatement>(m_handle, sql.c_str());
    else
        statement->reset();
    return *statement;
}

} // namespace erpdb
