#include "app/demo_database.h"

#include "app/command_line.h"
#include "db/deployment_settings.h"
#include "db/error.h"
#include "erpdb/erp_database_file.h"
#include "erpdb/erp_schema.h"
#include "erpdb/server_error.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace app {

std::optional<QString> createDemoDatabase(
    const QString& file, const erpdb::DemoOptions& options, DemoLogin login)
{
    erpdb::DemoCredentials credentials;
    try {
        credentials = erpdb::createDemoDatabase(file, options);
    } catch (const erpdb::ServerError& error) {
        return error.message();
    }
    try {
        const db::DatabaseLogin kept { credentials.user, credentials.password, credentials.rolePassword };
        if (login == DemoLogin::UseDatabase)
            db::DeploymentSettings::useDatabase(file, kept);
        else
            db::DeploymentSettings::rememberLogin(file, kept);
    } catch (const db::Error& error) {
        QFile::remove(file);
        return error.message();
    }
    return std::nullopt;
}

QString deploymentDatabase(Console& console)
{
    const db::DeploymentSettings settings = db::DeploymentSettings::load();
    if (!settings.serverName.isEmpty() && QFileInfo::exists(settings.serverName)) {
        if (const auto reason = erpdb::whyNotAnErpDatabase(settings.serverName)) {
            console.err << QStringLiteral("materia-prima: %1 is not an ERP database: %2\n")
                               .arg(settings.serverName, *reason);
            return {};
        }
        return settings.serverName;
    }

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/materia-prima");
    const QString file = folder + QStringLiteral("/demo.db");
    if (!settings.serverName.isEmpty() && QFileInfo(settings.serverName) != QFileInfo(file)) {
        console.err << QStringLiteral("materia-prima: the database %1 named in %2 does not exist\n")
                           .arg(settings.serverName, db::DeploymentSettings::filePath());
        return {};
    }
    if (!QFileInfo::exists(file)) {
        if (!QDir().mkpath(folder)) {
            console.err << QStringLiteral("materia-prima: cannot create the folder %1\n").arg(folder);
            return {};
        }
        // Creating it takes a while: say so, on the message stream.
        console.err << QStringLiteral("materia-prima: creating the demo database %1\n").arg(file);
        console.err.flush();
        if (const auto problem = createDemoDatabase(file, {}, DemoLogin::UseDatabase)) {
            console.err << QStringLiteral("materia-prima: %1\n").arg(*problem);
            return {};
        }
    }
    return file;
}

} // namespace app
