#include "app/demo_database.h"

#include "app/command_line.h"
#include "backend/server_error.h"
#include "db/backends.h"
#include "db/deployment_settings.h"
#include "db/error.h"
#include "erpdb/erp_database_file.h"
#include "erpdb/erp_schema.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTextStream>

namespace app {

namespace {

// A name beside FILE that no file has, for the database being built: in the same folder, so that
// the finished database is renamed into place whole; a new one for every build, so that what a
// killed build left behind never stands in the way of the next.
QString buildName(const QString& file)
{
    const QFileInfo target(file);
    QString name;
    do {
        name = target.absoluteDir().filePath(
            QStringLiteral(".%1.%2.building")
                .arg(target.fileName())
                .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0')));
    } while (QFileInfo::exists(name));
    return name;
}

// Removes the database FILE and whatever SQLite keeps beside it.
void removeDatabase(const QString& file)
{
    for (const char* suffix : { "", "-journal", "-wal", "-shm" })
        QFile::remove(file + QLatin1StringView(suffix));
}

} // namespace

std::optional<QString> createDemoDatabase(
    const QString& file, const erpdb::DemoOptions& options, DemoLogin login)
{
    // Built under another name and renamed once complete: a failed or killed build never leaves a
    // half-made database under FILE, nor its login in the settings.
    const QString building = buildName(file);
    erpdb::DemoCredentials credentials;
    try {
        credentials = erpdb::createDemoDatabase(building, options);
    } catch (const backend::ServerError& error) {
        removeDatabase(building);
        return error.message().replace(building, file);
    }
    // Never over a file that appeared meanwhile: rename refuses to replace one.
    if (!QFile::rename(building, file)) {
        removeDatabase(building);
        return QFileInfo::exists(file)
            ? QStringLiteral("%1 already exists").arg(file)
            : QStringLiteral("cannot put the new database in place as %1").arg(file);
    }
    try {
        const db::DatabaseLogin kept { credentials.user, credentials.password, credentials.rolePassword };
        if (login == DemoLogin::UseDatabase)
            db::DeploymentSettings::useDatabase(file, kept);
        else
            db::DeploymentSettings::rememberLogin(file, kept);
    } catch (const db::Error& error) {
        removeDatabase(file);
        return error.message();
    }
    return std::nullopt;
}

QString deploymentDatabase(Console& console)
{
    const db::DeploymentSettings settings = db::DeploymentSettings::load();
    // A server is the host's to reach: whether it is there and holds the ERP shows on logging in.
    if (db::namesServer(settings.serverName))
        return settings.serverName;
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
