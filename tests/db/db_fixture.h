#pragma once

// Header only: include it from tests that link mp_db.

#include "db/database.h"

#include "erpdb/server_objects.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace testsupport {

// A new embedded ERP database in a temporary folder, with the server's own objects, one user and
// the tables a test creates; and the alias "Data_Base", set to open it by itself with that user.
class DbFixture {
public:
    // DDL: SQLite statements run on the new file before anyone logs in (CREATE TABLE, INSERT, ...).
    explicit DbFixture(const QString& ddl = QString())
        : m_file(m_folder.filePath(QStringLiteral("erp.db")))
    {
        sqlite3* handle = openHandle();
        erpdb::createServerObjects(handle);
        erpdb::createUser(handle, user(), password());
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
    void exec(const QString& sql) const
    {
        sqlite3* handle = openHandle();
        char* message = nullptr;
        const int result = sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &message);
        const QString text = QString::fromUtf8(message ? message : "");
        sqlite3_free(message);
        sqlite3_close(handle);
        if (result != SQLITE_OK)
            throw std::runtime_error(("fixture SQL failed: " + text).toStdString());
    }

    // A raw handle on the file, which the caller closes with sqlite3_close.
    sqlite3* openHandle() const
    {
        sqlite3* handle = nullptr;
        if (sqlite3_open(m_file.toUtf8().constData(), &handle) != SQLITE_OK) {
            sqlite3_close(handle);
            throw std::runtime_error("fixture cannot open its database file");
        }
        return handle;
    }

private:
    QTemporaryDir m_folder;
    QString m_file;
    std::unique_ptr<db::Database> m_database;
};

} // namespace testsupport
