#pragma once

// Header only: an SQLite database of the erpdb tests in memory, closed with its owner, and the
// one value a query reads from it.

#include "erpdb/schema_sqlite.h"

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

#include <memory>

namespace erpdbtest {

struct CloseDatabase {
    void operator()(sqlite3* handle) const { sqlite3_close_v2(handle); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

inline Database openMemory()
{
    sqlite3* handle = nullptr;
    sqlite3_open(":memory:", &handle);
    return Database(handle);
}

// The first column of SQL's first row; 0 when there is no row.
inline double scalar(sqlite3* handle, const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    erpdb::schema::SqliteStatement query(handle, utf8.constData());
    return query.next() ? query.doubleValue(0) : 0.0;
}

} // namespace erpdbtest
