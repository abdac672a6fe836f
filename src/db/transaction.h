#pragma once

namespace db {

class Database;

// Writes that belong together: begins a transaction, and rolls it back when it goes out of scope
// without commit() (a statement failed on the way). A COMMIT that a statement itself issues
// ends the transaction as well; nothing is rolled back then.
class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& m_database;
    bool m_done = false;
};

} // namespace db
