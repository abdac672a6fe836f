#include "app/command_line.h"

#include "app/demo_db_command.h"
#include "app/report_command.h"
#include "app/sql_command.h"

#include <QTextStream>

namespace app {

QString usage()
{
    return QStringLiteral(
        "usage: materia-prima [--language 1|2|3] [--non-modal]   open the report window\n"
        "       materia-prima demo-db FILE [--scale N] [--seed S]\n"
        "       materia-prima sql --db FILE [--user NAME]\n"
        "       materia-prima report --db FILE --style sintetico|analitico\n"
        "                            --from DD/MM/YYYY --to DD/MM/YYYY [--empresa N] [--fornecedor N]\n"
        "                            [--especie N] [--cidade N] [--uf UF] [--produto N] [--user NAME]\n"
        "                            --out FILE.pdf|FILE.xlsx|FILE.json\n");
}

bool isSubCommand(const QStringList& arguments)
{
    return !arguments.isEmpty() && !arguments.first().startsWith(u'-');
}

int runSubCommand(const QStringList& arguments, Console& console)
{
    const QString command = arguments.value(0);
    const QStringList rest = arguments.mid(1);
    if (command == QStringLiteral("demo-db"))
        return runDemoDbCommand(rest, console);
    if (command == QStringLiteral("sql"))
        return runSqlCommand(rest, console);
    if (command == QStringLiteral("report"))
        return runReportCommand(rest, console);
    console.err << QStringLiteral("materia-prima: unknown command \"%1\"\n").arg(command) << usage();
    return UsageError;
}

} // namespace app
