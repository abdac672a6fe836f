#include "app/database_login.h"

#include "app/password_prompt.h"

namespace app {

std::optional<db::DatabaseLogin> findLogin(const QString& file, const std::optional<QString>& user)
{
    const auto known = db::DeploymentSettings::loginFor(file);
    const db::DeploymentSettings deployment = db::DeploymentSettings::load();
    db::DatabaseLogin login;
    login.userName = user.value_or(known ? known->userName : deployment.login.userName);
    login.rolePassword = known ? known->rolePassword : deployment.login.rolePassword;
    if (const auto password = db::environmentSetting("MATERIA_PRIMA_PASSWORD")) {
        login.password = *password;
        return login;
    }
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

} // namespace app
