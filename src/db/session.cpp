/*
 * Keeps a plain list of database pointers and searches it from the front, so of two databases with
 * the same alias the one added first is found. A pointer must be removed before its database dies,
 * as each lookup dereferences the entries it passes.
 */
#include "db/session.h"

#include "db/database.h"
#include "db/error.h"

#include <algorithm>

namespace db {

Session& Session::defaultSession()
{
    static Session session;
    return session;
}

Database* Session::findDatabase(QStringView alias) const
{
    // An empty alias matches nothing, not even a database whose own name is empty.
    if (alias.isEmpty())
        return nullptr;
    for (Database* database : m_databases) {
        if (QStringView(database->DatabaseName()).compare(alias, Qt::CaseInsensitive) == 0)
            return database;
    }
    return nullptr;
}

Database& Session::databaseByName(QStringView alias) const
{
    if (alias.isEmpty())
        throw Error(QStringLiteral("Database name missing"));
    Database* database = findDatabase(alias);
    if (!database)
        throw Error(QStringLiteral("Unknown database: '%1'").arg(alias));
    return *database;
}

void Session::add(Database* database)
{
    m_databases.push_back(database);
}

void Session::remove(Database* database)
{
    std::erase(m_databases, database);
}

} // namespace db
