#pragma once

#include <QString>

#include <optional>

namespace db {

// The credentials a deployment keeps for one database.
struct DatabaseLogin {
    QString userName;
    QString password;
    QString rolePassword;
};

// The environment variable NAME, or nothing when it is unset or empty: an empty variable counts
// as unset, as it does for other tools.
std::optional<QString> environmentSetting(const char* name);

// Where the deployment keeps the connection's server, login, role password and default company:
// a settings file under the user's configuration folder, readable only by its owner, whose
// values the environment overrides (MATERIA_PRIMA_SERVER_NAME, MATERIA_PRIMA_USER_NAME,
// MATERIA_PRIMA_PASSWORD, MATERIA_PRIMA_ROLE_PASSWORD, MATERIA_PRIMA_DEFAULT_COMPANY).
// MATERIA_PRIMA_SETTINGS names another settings file.
struct DeploymentSettings {
    QString serverName; // the embedded server's database file
    DatabaseLogin login;
    QString defaultCompany;

    static QString filePath();
    // The file's values with the environment's on top. The server chosen is logged in to with
    // the login kept for it, when there is one, rather than the file's own: the environment's
    // user, password and role password still come first.
    static DeploymentSettings load();
    // The same for SERVER_NAME in place of the server the file and the environment choose.
    static DeploymentSettings loadFor(const QString& serverName);

    // Remembers LOGIN for FILE, replacing what was known for it. Both raise db::Error when the
    // file cannot be written in full, owner-only.
    static void rememberLogin(const QString& file, const DatabaseLogin& login);
    // Makes FILE the deployment's database, logging in with LOGIN, and remembers that login.
    static void useDatabase(const QString& file, const DatabaseLogin& login);
    // The login remembered for FILE, if any.
    static std::optional<DatabaseLogin> loginFor(const QString& file);
};

} // namespace db
