#include "erpdb/user_sql_guard.h"

#include <sqlite3.h>

#include <cstring>

namespace erpdb {

namespace {

bool startsWith(const char* name, const char* prefix)
{
    return name && sqlite3_strnicmp(name, prefix, int(std::strlen(prefix))) == 0;
}

bool isCatalogueWrite(int action, const char* table)
{
    return (action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE)
        && (sqlite3_stricmp(table, "sqlite_master") == 0 || sqlite3_stricmp(table, "sqlite_schema") == 0);
}

bool isDefinition(int action)
{
    switch (action) {
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE:
        return true;
    default:
        return false;
    }
}

// The object an action works on: the second name for the actions that name an index or trigger
// first and its table second.
const char* objectOf(int action, const char* first, const char* second)
{
    switch (action) {
    case SQLITE_CREATE_INDEX:
    case SQLITE_DROP_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_ALTER_TABLE:
        return second;
    default:
        return first;
    }
}

} // namespace

UserSqlGuard::UserSqlGuard(sqlite3* handle)
    : m_handle(handle)
{
    sqlite3_set_authorizer(m_handle, &UserSqlGuard::authorize, this);
}

UserSqlGuard::~UserSqlGuard()
{
    sqlite3_set_authorizer(m_handle, nullptr, nullptr);
}

void UserSqlGuard::refuseUncheckedStatement(const QString& sql)
{
    const QStringView text = QStringView(sql).trimmed();
    if (text.startsWith(u"VACUUM", Qt::CaseInsensitive) && (text.size() == 6 || !text[6].isLetterOrNumber()))
        throw ServerError(900, QStringLiteral("invalid SQL statement"));
}

int UserSqlGuard::refuse(int code, const QString& text)
{
    if (!m_refusal)
        m_refusal.emplace(code, text);
    return SQLITE_DENY;
}

int UserSqlGuard::authorize(
    void* guard, int action, const char* first, const char* second, const char* database, const char*)
{
    auto& self = *static_cast<UserSqlGuard*>(guard);
    switch (action) {
    case SQLITE_PRAGMA:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
        return self.refuse(900, QStringLiteral("invalid SQL statement"));
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
        return self.refuse(942, QStringLiteral("table or view does not exist"));
    case SQLITE_FUNCTION:
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        break;
    }
    const char* object = objectOf(action, first, second);
    if (startsWith(object, "sqlite_")) {
        // SQLite keeps its catalogues itself when a definition runs: it writes the main one
        // (which it never lets a user write) and, after the definition, reads and writes them
        // and its other tables, the TEMP database's included.
        if (isCatalogueWrite(action, object) || self.m_definesSchema)
            return SQLITE_OK;
        return self.refuse(942, QStringLiteral("table or view does not exist"));
    }
    if ((database && std::strcmp(database, "main") != 0) || startsWith(object, "erp_"))
        return self.refuse(942, QStringLiteral("table or view does not exist"));
    self.m_definesSchema = self.m_definesSchema || isDefinition(action);
    return SQLITE_OK;
}

} // namespace erpdb
