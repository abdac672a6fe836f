#pragma once

namespace erpdb {

class Connection;

// Writes that belong together: begun on construction, rolled back on destruction unless
// commit() was called (or the transaction already ended, for example by a COMMIT inside a
// block).
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Connection& m_connection;
    bool m_done = false;
};

} // namespace erpdb
