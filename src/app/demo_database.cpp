#include "app/demo_database.h"

#include "app/command_line.h"
#include "db/deployment_settings.h"
#include "erpdb/erp_schema.h"
#include "erpdb/server_error.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace app {

QString deploymentDatabase(Console& console)
{
    const db::DeploymentSettings settings = db::DeploymentSettings::load();
    if (!settings.serverName.isEmpty() && QFileInfo::exists(settings.serverName))
        return settings.serverName;

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/materia-prima");
    const QString file = folder + QStringLiteral("/demo.db");
    if (!settings.serverName.isEmpty() && QFileInfo(settings.serverName) != QFileInfo(file)) {
        console.err << QStringLiteral("materia-prima: the database %1 named in %2 does not exist\n")
                           .arg(settings.serverName, db::DeploymentSettings::filePath());
        return {};
    }
    if (!QFileInfo::exists(file)) {
        QDir().mkpath(folder);
        console.out << QStringLiteral("creating the demo database %1\n").arg(file);
        console.out.flush();
        try {
            const erpdb::DemoCredentials credentials = erpdb::createDemoDatabase(file, {});
            db::DeploymentSettings::useDatabase(
                file, { credentials.user, credentials.password, credentials.rolePassword });
        } catch (const erpdb::ServerError& error) {
            QFile::remove(file);
            console.err << QStringLiteral("materia-prima: %1\n").arg(error.message());
            return {};
        }
    }
    return file;
}

} // namespace app
