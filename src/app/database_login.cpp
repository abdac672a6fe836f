/*
 * Finds the user name and passwords for a database and checks a local file before asking for them.
 * loginForDatabase() tells servers from files, reports what is wrong and relies on findLogin() for
 * the login itself. findLogin() stays silent, so its caller has to explain an empty result.
 */
#include "app/database_login.h"

#include "db/backends.h"

#include "app/command_line.h"
#include "app/password_prompt.h"
#include "erpdb/erp_database_file.h"

#include <QFileInfo>
#include <QTextStream>

namespace app {

std::optional<db::DatabaseLogin> findLogin(const QString& file, const std::optional<QString>& user)
{
    db::DatabaseLogin login = db::DeploymentSettings::loadFor(file).login;
    // Only the name changes; the role password loaded from the settings stays in the login.
    if (user)
        login.userName = *user;
    // Comes first, so it overrides a stored password and a run without a terminal never reaches
    // the prompt.
    if (const auto password = db::environmentSetting("MATERIA_PRIMA_PASSWORD")) {
        login.password = *password;
        return login;
    }
    const auto known = db::DeploymentSettings::loginFor(file);
    // A stored password serves only the user it was stored for, with case ignored: one kept for
    // "ANA" fits "ana" but not "RUI", who is prompted instead.
    if (known && known->userName.compare(login.userName, Qt::CaseInsensitive) == 0) {
        login.password = known->password;
        return login;
    }
    const auto typed = promptPassword(QStringLiteral("Password for %1: ").arg(login.userName));
    if (!typed)
        return std::nullopt;
    login.password = *typed;
    return login;
}

std::optional<db::DatabaseLogin> loginForDatabase(
    const QString& command, const QString& file, const std::optional<QString>& user, Console& console)
{
    // A server checks its own database when the connection logs in.
    if (db::namesServer(file)) {
        const auto login = findLogin(file, user);
        if (!login)
            console.err << QStringLiteral(
                "%1: no password: set MATERIA_PRIMA_PASSWORD or run it from a terminal\n")
                               .arg(command);
        return login;
    }
    if (!QFileInfo::exists(file)) {
        console.err << QStringLiteral("%1: no database file %2\n").arg(command, file);
        return std::nullopt;
    }
    // Checked before findLogin(), so that nobody types a password for a file that cannot be used.
    if (const auto reason = erpdb::whyNotAnErpDatabase(file)) {
        console.err << QStringLiteral("%1: %2 is not an ERP database: %3\n").arg(command, file, *reason);
        return std::nullopt;
    }
    const auto login = findLogin(file, user);
    if (!login) {
        console.err << QStringLiteral(
            "%1: no password: set MATERIA_PRIMA_PASSWORD or run it from a terminal\n")
                           .arg(command);
    }
    return login;
}

} // namespace app
