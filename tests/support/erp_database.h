#pragma once

// Header only: include it from tests that link mp_erpdb and mp_db.

#include "db/deployment_settings.h"
#include "erpdb/erp_schema.h"
#include "erpdb/server_objects.h"

#include <QString>
#include <QTemporaryDir>

#include "sqlite_file.h"

namespace testsupport {

// A new ERP database file with the full schema, one user and the role's password, and the
// deployment settings that reach it; rows come from the test.
class ErpDatabase {
public:
    // Tests log in many times: a small, explicit cost for the password hashes keeps them quick.
    static constexpr int fastHash = 1000;

    ErpDatabase()
        : m_file(m_folder.filePath(QStringLiteral("erp.db")))
    {
        sqlite3* handle = open();
        erpdb::createServerObjects(handle);
        erpdb::createErpSchema(handle);
        erpdb::createUser(handle, QStringLiteral("TESTER"), QStringLiteral("fixture-password"), fastHash);
        erpdb::setRolePassword(handle, QStringLiteral("KELVO_USER"), QStringLiteral("ROLE2026"), fastHash);
        sqlite3_close(handle);
    }

    QString file() const { return m_file; }

    db::DeploymentSettings settings(const QString& defaultCompany = QStringLiteral("1")) const
    {
        db::DeploymentSettings settings;
        settings.serverName = m_file;
        settings.login
            = { QStringLiteral("TESTER"), QStringLiteral("fixture-password"), QStringLiteral("ROLE2026") };
        settings.defaultCompany = defaultCompany;
        return settings;
    }

    // Runs SQLite statements on a handle of their own, beside the client's connection.
    void exec(const QString& sql) const { execSqlite(m_file, sql); }

    // A raw handle on the file, which the caller closes with sqlite3_close.
    sqlite3* open() const { return openSqliteFile(m_file); }

private:
    QTemporaryDir m_folder;
    QString m_file;
};

} // namespace testsupport
