#pragma once

// Header only: include it from tests that link SQLite (through mp_erpdb).

#include <QString>

#include <sqlite3.h>

#include <stdexcept>

namespace testsupport {

// A raw handle on a database file, beside any connection of the code under test; the caller
// closes it with sqlite3_close.
inline sqlite3* openSqliteFile(const QString& file)
{
    sqlite3* handle = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &handle) != SQLITE_OK) {
        sqlite3_close(handle);
        throw std::runtime_error("fixture cannot open its database file");
    }
    return handle;
}

// Runs SQLite statements on a handle of their own (fixture rows, tables, corruption).
inline void execSqlite(const QString& file, const QString& sql)
{
    sqlite3* handle = openSqliteFile(file);
    char* message = nullptr;
    const int result = sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &message);
    const QString text = QString::fromUtf8(message ? message : "");
    sqlite3_free(message);
    sqlite3_close(handle);
    if (result != SQLITE_OK)
        throw std::runtime_error(("fixture SQL failed: " + text).toStdString());
}

} // namespace testsupport
