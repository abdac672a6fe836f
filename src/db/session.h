#pragma once

#include <QString>

#include <vector>

namespace db {

class Database;

// The registry through which statements find their database by alias, without regard to case.
// Every Database enters the session it is created in and leaves it when destroyed; the session
// owns none of them.
class Session {
public:
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The process's session, where databases and statements go unless told otherwise.
    static Session& defaultSession();

    // The database registered under ALIAS, or null.
    Database* findDatabase(QStringView alias) const;
    // The database registered under ALIAS; raises db::Error when there is none.
    Database& databaseByName(QStringView alias) const;

private:
    friend class Database;
    void add(Database* database);
    void remove(Database* database);

    std::vector<Database*> m_databases;
};

} // namespace db
