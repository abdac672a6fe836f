#pragma once

#include <QString>

#include <optional>

namespace erpdb {
struct DemoOptions;
}

namespace app {

struct Console;

// The database the host opens: the one the deployment settings name, or else the embedded demo
// database under the user's data folder, created (and made the deployment's) on first use.
// A server the settings name is taken as it is. Returns the file or server, or an empty string
// after reporting why there is none.
QString deploymentDatabase(Console& console);

// What the deployment's settings learn of a new demo database.
enum class DemoLogin {
    Remember, // its generated login, kept for the file
    UseDatabase, // and the database becomes the deployment's own
};

// Creates the demo database FILE and keeps its generated login in the settings. Returns why it
// failed, if it did; then no file is left, since a database whose login was lost is no use. FILE
// appears only complete, and its login only once it is there: a build killed half-way leaves
// neither.
std::optional<QString> createDemoDatabase(
    const QString& file, const erpdb::DemoOptions& options, DemoLogin login);

} // namespace app
