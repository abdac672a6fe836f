#pragma once

#include "db/deployment_settings.h"

#include <QString>

#include <optional>

namespace app {

// The login for the database FILE, as USER when given: the password comes from the environment,
// from the login the deployment keeps for the file, or from the terminal; never from the command
// line. The role's password is the one kept for the file, else the deployment's. Nothing when no
// password can be had.
std::optional<db::DatabaseLogin> findLogin(const QString& file, const std::optional<QString>& user);

} // namespace app
