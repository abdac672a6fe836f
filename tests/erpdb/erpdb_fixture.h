#pragma once

#include "backend/server_error.h"
#include "backend/statement.h"
#include "erpdb/connection.h"
#include "erpdb/server_objects.h"

#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <memory>

// Fails the test with the server's message when a statement raises.
#define QVERIFY_SERVER(statement)                                                                            \
    do {                                                                                                     \
        try {                                                                                                \
            statement;                                                                                       \
        } catch (const backend::ServerError& error) {                                                        \
            QFAIL(qPrintable(error.message()));                                                              \
        }                                                                                                    \
    } while (false)

// Checks that STATEMENT raises the server error with that code and text.
#define QCOMPARE_SERVER_ERROR(statement, expectedCode, expectedText)                                         \
    do {                                                                                                     \
        bool raised = false;                                                                                 \
        try {                                                                                                \
            statement;                                                                                       \
        } catch (const backend::ServerError& error) {                                                        \
            raised = true;                                                                                   \
            QCOMPARE(error.code(), expectedCode);                                                            \
            QCOMPARE(error.text(), QString(expectedText));                                                   \
        }                                                                                                    \
        QVERIFY2(raised, "no server error was raised");                                                      \
    } while (false)

namespace erpdbtest {

// An embedded database in memory with the server's objects and nothing else; the connection
// adopts the handle, which the fixture owns.
class MemoryDatabase {
public:
    MemoryDatabase()
    {
        sqlite3_open(":memory:", &m_handle);
        erpdb::createServerObjects(m_handle);
        connection = erpdb::Connection::adopt(m_handle);
    }
    ~MemoryDatabase()
    {
        connection.reset();
        sqlite3_close(m_handle);
    }
    MemoryDatabase(const MemoryDatabase&) = delete;
    MemoryDatabase& operator=(const MemoryDatabase&) = delete;

    sqlite3* handle() const { return m_handle; }

    void run(const QString& sql) { connection->prepare(sql)->execute(); }

    // The first column of the first row of a query.
    backend::Value scalar(const QString& sql)
    {
        auto statement = connection->prepare(sql);
        statement->execute();
        if (!statement->next())
            return std::monostate();
        return statement->value(0);
    }

    std::unique_ptr<erpdb::Connection> connection;

private:
    sqlite3* m_handle = nullptr;
};

// A database file with one user, for the tests that log in.
class DatabaseFile {
public:
    // Tests log in many times: a small, explicit cost for the password hashes keeps them quick.
    static constexpr int fastHash = 1000;

    DatabaseFile()
    {
        path = m_directory.filePath(QStringLiteral("erp.db"));
        sqlite3* handle = nullptr;
        sqlite3_open(path.toUtf8().constData(), &handle);
        erpdb::createServerObjects(handle);
        erpdb::createUser(handle, QStringLiteral("quelmiro"), QStringLiteral("S3nha!"), fastHash);
        erpdb::setRolePassword(handle, QStringLiteral("KELVO_USER"), QStringLiteral("ROLE2024"), fastHash);
        sqlite3_close(handle);
    }
    ~DatabaseFile() { sqlite3_close(m_handle); }
    DatabaseFile(const DatabaseFile&) = delete;
    DatabaseFile& operator=(const DatabaseFile&) = delete;

    // A plain SQLite handle on the file, beside the connections of the test.
    sqlite3* handle()
    {
        if (!m_handle)
            sqlite3_open(path.toUtf8().constData(), &m_handle);
        return m_handle;
    }

    // The user's password hash as stored, read past the server's dialect.
    QByteArray storedHash(const QString& user)
    {
        sqlite3_stmt* read = nullptr;
        sqlite3_prepare_v2(handle(), "SELECT hash FROM erp_user WHERE name = ?1", -1, &read, nullptr);
        const QByteArray name = user.toUtf8();
        sqlite3_bind_text(read, 1, name.constData(), int(name.size()), SQLITE_STATIC);
        QByteArray stored;
        if (sqlite3_step(read) == SQLITE_ROW)
            stored = QByteArray(
                static_cast<const char*>(sqlite3_column_blob(read, 0)), sqlite3_column_bytes(read, 0));
        sqlite3_finalize(read);
        return stored;
    }

    QString path;

private:
    QTemporaryDir m_directory;
    sqlite3* m_handle = nullptr;
};

inline QString text(const backend::Value& value)
{
    if (const auto* string = std::get_if<QString>(&value))
        return *string;
    if (const auto* number = std::get_if<double>(&value))
        return QString::number(*number, 'g', 15);
    if (const auto* whole = std::get_if<qint64>(&value))
        return QString::number(*whole);
    if (backend::isNull(value))
        return QStringLiteral("<null>");
    return QStringLiteral("<blob>");
}

} // namespace erpdbtest
