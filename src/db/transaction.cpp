#include "db/transaction.h"

#include "db/database.h"

namespace db {

Transaction::Transaction(Database& database)
    : m_database(database)
{
    m_database.StartTransaction();
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        m_database.Rollback();
    } catch (...) {
        // Nothing to do from a destructor; a connection that cannot roll back has gone.
    }
}

void Transaction::commit()
{
    m_database.Commit();
    m_done = true;
}

} // namespace db
