#pragma once

#include <QStringList>

namespace app {

struct Console;

// materia-prima [--db FILE] [--language 1|2|3] [--non-modal] [--screenshot FILE.png]: acts as
// the host ERP program. It logs in to the deployment's database (or FILE) as the ERP does, leaves
// the hand-over rows in the session table, loads the module, hands it the connection, opens the
// report window and releases the module. With --screenshot the window closes by itself once its
// picture is written to FILE.png.
int runHost(const QStringList& arguments, Console& console);

// The module's library: MATERIA_PRIMA_MODULE, or the library folder the program was built for,
// found from the program's own folder as the install lays them out.
QString moduleLibraryPath();

} // namespace app
