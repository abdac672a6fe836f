#pragma once

#include <QString>

namespace app {

struct Console;

// The database the host opens: the one the deployment settings name, or else the embedded demo
// database under the user's data folder, created (and made the deployment's) on first use.
// Returns its file, or an empty string after reporting why there is none.
QString deploymentDatabase(Console& console);

} // namespace app
