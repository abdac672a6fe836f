#include "app/command_line.h"

#include "app/demo_db_command.h"
#include "app/sql_command.h"

#include <QTextStream>

namespace app {

QString usage()
{
    return QStringLiteral(
        "usage: materia-prima [--language 1|2|3] [--non-modal]   open the report window\n"
        "       materia-prima demo-db FILE [--scale N] [--seed S]\n"
        "       materia-prima sql --db FILE [--user NAME]\n");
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
    console.err << QStringLiteral("materia-prima: unknown command \"%1\"\n").arg(command) << usage();
    return UsageError;
}

} // namespace app
