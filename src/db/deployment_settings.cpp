#include "db/deployment_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace db {

namespace {

const auto connectionGroup = QStringLiteral("Connection");
const auto databasesArray = QStringLiteral("Databases");

QString environment(const char* name)
{
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariable(name) : QString();
}

void overrideFromEnvironment(QString& value, const char* name)
{
    if (qEnvironmentVariableIsSet(name))
        value = qEnvironmentVariable(name);
}

QString canonical(const QString& file) { return QFileInfo(file).absoluteFilePath(); }

// The file holds passwords: it is created for its owner alone before anything is written.
void restrictToOwner(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

DatabaseLogin readLogin(const QSettings& settings)
{
    return { settings.value(QStringLiteral("UserName")).toString(),
        settings.value(QStringLiteral("Password")).toString(),
        settings.value(QStringLiteral("RolePassword")).toString() };
}

void writeLogin(QSettings& settings, const DatabaseLogin& login)
{
    settings.setValue(QStringLiteral("UserName"), login.userName);
    settings.setValue(QStringLiteral("Password"), login.password);
    settings.setValue(QStringLiteral("RolePassword"), login.rolePassword);
}

} // namespace

QString DeploymentSettings::filePath()
{
    const QString chosen = environment("MATERIA_PRIMA_SETTINGS");
    if (!chosen.isEmpty())
        return chosen;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/materia-prima/settings.ini");
}

DeploymentSettings DeploymentSettings::load()
{
    DeploymentSettings result;
    {
        QSettings settings(filePath(), QSettings::IniFormat);
        settings.beginGroup(connectionGroup);
        result.serverName = settings.value(QStringLiteral("ServerName")).toString();
        result.login = readLogin(settings);
        result.defaultCompany = settings.value(QStringLiteral("DefaultCompany"), QStringLiteral("1")).toString();
    }
    overrideFromEnvironment(result.serverName, "MATERIA_PRIMA_SERVER_NAME");
    overrideFromEnvironment(result.login.userName, "MATERIA_PRIMA_USER_NAME");
    overrideFromEnvironment(result.login.password, "MATERIA_PRIMA_PASSWORD");
    overrideFromEnvironment(result.login.rolePassword, "MATERIA_PRIMA_ROLE_PASSWORD");
    overrideFromEnvironment(result.defaultCompany, "MATERIA_PRIMA_DEFAULT_COMPANY");
    return result;
}

void DeploymentSettings::rememberLogin(const QString& file, const DatabaseLogin& login)
{
    const QString path = filePath();
    restrictToOwner(path);
    QSettings settings(path, QSettings::IniFormat);

    QList<std::pair<QString, DatabaseLogin>> known;
    const int count = settings.beginReadArray(databasesArray);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        const QString knownFile = settings.value(QStringLiteral("File")).toString();
        if (knownFile != canonical(file))
            known.append({ knownFile, readLogin(settings) });
    }
    settings.endArray();
    known.append({ canonical(file), login });

    settings.beginWriteArray(databasesArray, int(known.size()));
    for (int i = 0; i < known.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("File"), known[i].first);
        writeLogin(settings, known[i].second);
    }
    settings.endArray();
}

void DeploymentSettings::useDatabase(const QString& file, const DatabaseLogin& login)
{
    rememberLogin(file, login);
    QSettings settings(filePath(), QSettings::IniFormat);
    settings.beginGroup(connectionGroup);
    settings.setValue(QStringLiteral("ServerName"), canonical(file));
    writeLogin(settings, login);
    if (!settings.contains(QStringLiteral("DefaultCompany")))
        settings.setValue(QStringLiteral("DefaultCompany"), QStringLiteral("1"));
}

std::optional<DatabaseLogin> DeploymentSettings::loginFor(const QString& file)
{
    QSettings settings(filePath(), QSettings::IniFormat);
    const int count = settings.beginReadArray(databasesArray);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        if (settings.value(QStringLiteral("File")).toString() == canonical(file))
            return readLogin(settings);
    }
    return std::nullopt;
}

} // namespace db
