#pragma once

#include <QStringList>

namespace app {

struct Console;

// materia-prima sql --db FILE [--user NAME]: runs the statements read from standard input and
// prints each query's rows tab-separated under a header line.
int runSqlCommand(const QStringList& arguments, Console& console);

} // namespace app
