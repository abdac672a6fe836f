/*
 * Reads and writes an INI file that holds the chosen connection and an array of logins, one per
 * database. Reading goes through loadFor, which layers the Connection group, then the login kept
 * for the server, then the environment, each over the one before; load only picks the server name.
 * Writing goes through writeSettings, which restricts the file, applies the change and checks the
 * outcome. Files are stored and looked up in the form canonical() gives them, so both sides must
 * keep using it.
 */
#include "db/deployment_settings.h"

#include "db/backends.h"
#include "db/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <functional>

namespace db {

namespace {

const auto connectionGroup = QStringLiteral("Connection");
const auto databasesArray = QStringLiteral("Databases");

// A file by its absolute path; a server by its name as given, which no folder changes.
QString canonical(const QString& file)
{
    // A relative path is resolved against the working directory: from /srv, data.db becomes
    // /srv/data.db. Server names skip this, since they would be turned into paths.
    if (namesServer(file))
        return file.trimmed();
    return QFileInfo(file).absoluteFilePath();
}

[[noreturn]] void cannotWrite(const QString& path, const QString& reason)
{
    throw Error(QStringLiteral("cannot write the settings file %1: %2").arg(path, reason));
}

// The file holds passwords: it is created for its owner alone before anything is written.
void restrictToOwner(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(folder))
        cannotWrite(path, QStringLiteral("cannot create the folder %1").arg(folder));
    // Opened for appending, which creates it if need be and refuses a folder.
    QFile file(path);
    // Append matters for an existing file: WriteOnly alone would empty it and lose the logins it
    // holds.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        cannotWrite(path, file.errorString());
    // Applied on each write, so a file whose permissions were widened is narrowed again.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        cannotWrite(path, file.errorString());
}

// Applies CHANGE to the settings file and makes sure it reached the disk: a login that was
// generated and then lost cannot be recovered.
void writeSettings(const std::function<void(QSettings&)>& change)
{
    const QString path = DeploymentSettings::filePath();
    restrictToOwner(path);
    QSettings settings(path, QSettings::IniFormat);
    change(settings);
    // Writes now rather than in the destructor, where a failure would come too late for the status
    // checks below.
    settings.sync();
    if (settings.status() == QSettings::AccessError)
        cannotWrite(path, QStringLiteral("access denied"));
    if (settings.status() == QSettings::FormatError)
        cannotWrite(path, QStringLiteral("the file is not a settings file"));
}

// The keys are relative, so the caller must first enter the right group or array entry; the same
// goes for writeLogin.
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

// Rewrites the whole array: the other entries are read into memory, the one for FILE is left out
// and the new one goes last. With A, B and C known, remembering B gives A, C, B.
void rememberLoginIn(QSettings& settings, const QString& file, const DatabaseLogin& login)
{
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

QString serverNameOfTheFile()
{
    QSettings settings(DeploymentSettings::filePath(), QSettings::IniFormat);
    return settings.value(connectionGroup + QStringLiteral("/ServerName")).toString();
}

} // namespace

std::optional<QString> environmentSetting(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

QString DeploymentSettings::filePath()
{
    if (const auto chosen = environmentSetting("MATERIA_PRIMA_SETTINGS"))
        return *chosen;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/materia-prima/settings.ini");
}

DeploymentSettings DeploymentSettings::load()
{
    // The argument of value_or is evaluated first, so the file is read even when the environment
    // names the server.
    return loadFor(environmentSetting("MATERIA_PRIMA_SERVER_NAME").value_or(serverNameOfTheFile()));
}

DeploymentSettings DeploymentSettings::loadFor(const QString& serverName)
{
    DeploymentSettings result;
    {
        QSettings settings(filePath(), QSettings::IniFormat);
        settings.beginGroup(connectionGroup);
        result.login = readLogin(settings);
        result.defaultCompany
            = settings.value(QStringLiteral("DefaultCompany"), QStringLiteral("1")).toString();
    }
    result.serverName = serverName;
    // The file's login may belong to another database than the one chosen.
    if (!serverName.isEmpty()) {
        // Replaces the login as a whole, role password included, so that fields of two databases
        // are never mixed.
        if (const auto kept = loginFor(serverName))
            result.login = *kept;
    }
    // A variable that is unset or empty leaves the value found so far.
    const auto override
        = [](QString& value, const char* name) { value = environmentSetting(name).value_or(value); };
    override(result.login.userName, "MATERIA_PRIMA_USER_NAME");
    override(result.login.password, "MATERIA_PRIMA_PASSWORD");
    override(result.login.rolePassword, "MATERIA_PRIMA_ROLE_PASSWORD");
    override(result.defaultCompany, "MATERIA_PRIMA_DEFAULT_COMPANY");
    return result;
}

void DeploymentSettings::rememberLogin(const QString& file, const DatabaseLogin& login)
{
    // Leaves the Connection group alone, so the server that load() picks does not change.
    writeSettings([&](QSettings& settings) { rememberLoginIn(settings, file, login); });
}

void DeploymentSettings::useDatabase(const QString& file, const DatabaseLogin& login)
{
    writeSettings([&](QSettings& settings) {
        // Must come before beginGroup: inside the group the array would land under
        // Connection/Databases, where loginFor does not look.
        rememberLoginIn(settings, file, login);
        settings.beginGroup(connectionGroup);
        settings.setValue(QStringLiteral("ServerName"), canonical(file));
        writeLogin(settings, login);
        // A company chosen earlier survives a change of database; only a file without one gets
        // "1".
        if (!settings.contains(QStringLiteral("DefaultCompany")))
            settings.setValue(QStringLiteral("DefaultCompany"), QStringLiteral("1"));
        settings.endGroup();
    });
}

std::optional<DatabaseLogin> DeploymentSettings::loginFor(const QString& file)
{
    QSettings settings(filePath(), QSettings::IniFormat);
    const int count = settings.beginReadArray(databasesArray);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        // The first match wins. Returning inside the array needs no endArray, as settings is
        // local.
        if (settings.value(QStringLiteral("File")).toString() == canonical(file))
            return readLogin(settings);
    }
    return std::nullopt;
}

} // namespace db
