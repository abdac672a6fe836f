#pragma once

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace erpdb {

struct SqliteFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};

struct SqliteCloser {
    void operator()(sqlite3* handle) const;
};

// A database opened apart from a connection (to look into a file or fill a new one), closed when
// its owner goes.
using SqliteDatabaseHandle = std::unique_ptr<sqlite3, SqliteCloser>;

// A prepared SQLite statement, finalized when its owner goes. Every layer that talks to SQLite
// directly holds its statements in this one type.
using SqliteStatementHandle = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;

// Prepares the first statement of SQL (BYTES long, or up to its NUL when negative); null when
// SQLite refuses it, with the reason in sqlite3_errmsg(handle).
SqliteStatementHandle prepareSqlite(sqlite3* handle, const char* sql, int bytes = -1, unsigned flags = 0);
// The same, raising the refusal in the server's words.
SqliteStatementHandle prepareSqliteOrRaise(sqlite3* handle, const char* sql, int bytes = -1);

} // namespace erpdb
