#include "erpdb/transaction.h"

#include "erpdb/connection.h"

namespace erpdb {

Transaction::Transaction(Connection& connection)
    : m_connection(connection)
{
    m_connection.begin();
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        m_connection.rollback();
    } catch (...) {
        // A destructor cannot report; the handle rolls back by itself when it closes.
    }
}

void Transaction::commit()
{
    m_connection.commit();
    m_done = true;
}

} // namespace erpdb
