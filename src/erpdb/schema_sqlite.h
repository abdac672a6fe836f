#pragma once

#include "backend/value.h"
#include "erpdb/sqlite_statement.h"

#include <QString>

#include <initializer_list>

struct sqlite3;
struct sqlite3_stmt;

namespace erpdb::schema {

// Runs one or more statements without parameters; a failure raises ServerError.
void execute(sqlite3* handle, const char* sql);

// A prepared SQLite statement owned for its lifetime. Used by the schema, the data routines and
// the demo generator, which talk to SQLite directly rather than through the dialect.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* handle, const char* sql);
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Binds the values to the parameters ?1, ?2, ... in order.
    void bindAll(std::initializer_list<backend::Value> values);
    void bind(int index, const backend::Value& value);
    // Runs a statement that returns no rows and resets it for the next use.
    void run();
    // Runs a statement that takes the values as parameters and returns no rows.
    void run(std::initializer_list<backend::Value> values);
    // Steps a query; false past the last row.
    bool next();
    void reset();

    bool isNull(int column) const;
    double doubleValue(int column) const;
    QString textValue(int column) const;

private:
    void check(int result) const;
    sqlite3* m_handle;
    SqliteStatementHandle m_statement;
};

// Writes that belong together: a transaction that rolls back unless committed.
class SqliteTransaction {
public:
    explicit SqliteTransaction(sqlite3* handle);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    void commit();

private:
    sqlite3* m_handle;
    bool m_open = true;
};

// A savepoint that rolls back to where it began unless released; works inside or outside a
// transaction, so routines called from a block keep the block's transaction.
class SqliteSavepoint {
public:
    SqliteSavepoint(sqlite3* handle, const char* name);
    ~SqliteSavepoint();
    SqliteSavepoint(const SqliteSavepoint&) = delete;
    SqliteSavepoint& operator=(const SqliteSavepoint&) = delete;
    void release();

private:
    sqlite3* m_handle;
    QByteArray m_name;
    bool m_open = true;
};

} // namespace erpdb::schema
