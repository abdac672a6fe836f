#pragma once

#include "db/deployment_settings.h"

#include <QString>

#include <optional>

namespace app {

struct Console;

// The login for the database FILE, as USER when given: the password comes from the environment,
// from the login the deployment keeps for the file, or from the terminal; never from the command
// line. User and role password are those the deployment's settings give for the file. Nothing
// when no password can be had.
std::optional<db::DatabaseLogin> findLogin(const QString& file, const std::optional<QString>& user);

// The login for the database FILE that COMMAND ("materia-prima sql") was told to open, once FILE
// is known to be an ERP database; as findLogin() finds it. Nothing, after saying why on the
// console's error stream, when FILE is no ERP database or no password can be had.
std::optional<db::DatabaseLogin> loginForDatabase(
    const QString& command, const QString& file, const std::optional<QString>& user, Console& console);

} // namespace app
