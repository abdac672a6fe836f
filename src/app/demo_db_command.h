#pragma once

#include <QStringList>

namespace app {

struct Console;

// materia-prima demo-db FILE [--scale N] [--seed S]
int runDemoDbCommand(const QStringList& arguments, Console& console);

} // namespace app
