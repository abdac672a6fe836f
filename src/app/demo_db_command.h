#pragma once

#include <QStringList>

namespace app {

struct Console;

// materia-prima demo-db FILE|postgresql://... [--scale N] [--seed S] [--schema-only] [--time-zone ZONE]
int runDemoDbCommand(const QStringList& arguments, Console& console);

} // namespace app
