#pragma once

// Header only: include it from tests that link mp_db.

#include "db/database.h"
#include "db/error.h"
#include "db/unhandled_errors.h"

#include "erpdb/server_objects.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "sqlite_file.h"

#include <memory>

namespace testsupport {

// A new embedded ERP database in a temporary folder, with the server's own objects, one user and
// the tables a test creates; and the alias "Data_Base", set to open it by itself with that user.
class DbFixture {
public:
    // Tests log in many times: a small, explicit cost for the password hashes keeps them quick.
    static constexpr int fastHash = 1000;

    // DDL: SQLite statements run on the new file before anyone logs in (CREATE TABLE, INSERT, ...).
    explicit DbFixture(const QString& ddl = QString())
        : m_file(m_folder.filePath(QStringLiteral("erp.db")))
    {
        sqlite3* handle = openHandle();
        erpdb::createServerObjects(handle);
        erpdb::createUser(handle, user(), password(), fastHash);
        sqlite3_close(handle);
        if (!ddl.isEmpty())
            exec(ddl);
        m_database = std::make_unique<db::Database>();
        m_database->setDatabaseName(QStringLiteral("Data_Base"));
        m_database->setParams({ QStringLiteral("SERVER NAME=") + m_file,
            QStringLiteral("USER NAME=") + user(), QStringLiteral("PASSWORD=") + password() });
    }

    static QString user() { return QStringLiteral("TESTER"); }
    static QString password() { return QStringLiteral("fixture-password"); }

    QString file() const { return m_file; }
    db::Database& database() { return *m_database; }

    // Runs SQLite statements on a handle of their own, beside the client's connection.
    void exec(const QString& sql) const { execSqlite(m_file, sql); }

    // A raw handle on the file, which the caller closes with sqlite3_close.
    sqlite3* openHandle() const { return openSqliteFile(m_file); }

private:
    QTemporaryDir m_folder;
    QString m_file;
    std::unique_ptr<db::Database> m_database;
};

// The messages of the errors that reach db::UnhandledErrors while it lives.
class UnhandledErrorsSpy {
public:
    UnhandledErrorsSpy()
    {
        db::UnhandledErrors::setHandler([this](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const db::Error& failure) {
                messages << failure.message();
            } catch (const std::exception& failure) {
                messages << QString::fromUtf8(failure.what());
            }
        });
    }
    ~UnhandledErrorsSpy() { db::UnhandledErrors::setHandler({}); }
    UnhandledErrorsSpy(const UnhandledErrorsSpy&) = delete;
    UnhandledErrorsSpy& operator=(const UnhandledErrorsSpy&) = delete;

    QStringList messages;
};

} // namespace testsupport
