#pragma once

#include <QStringList>

namespace app {

struct Console;

// materia-prima report --db FILE --style sintetico|analitico --from DD/MM/YYYY --to DD/MM/YYYY
// [--empresa N] ... --out FILE: runs a report as the report window would and writes it.
int runReportCommand(const QStringList& arguments, Console& console);

} // namespace app
