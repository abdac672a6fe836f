/*
 * Turns the program's arguments into an action and an exit status. One table holds the usage text;
 * both usage() overloads read it and withPrefix() formats what they take from it. A lone help or
 * version option is answered by runProgramOption(), while runSubCommand() passes a named command
 * its remaining arguments with the Console and returns that command's status unchanged. Help that
 * was asked for goes to the out stream, and usage that follows an error goes to err.
 */
#include "app/command_line.h"

#include "app/demo_db_command.h"
#include "app/host.h"
#include "app/report_command.h"
#include "app/sql_command.h"

#include <QFileInfo>
#include <QTextStream>

namespace app {

namespace {

// Each way to run the program, as its usage lines give it.
struct CommandUsage {
    const char* command; // empty: the program itself
    const char* lines;
};

constexpr CommandUsage commandUsages[] = {
    { "",
        "materia-prima [--db FILE] [--language 1|2|3] [--non-modal] [--screenshot FILE.png]\n"
        "                                                 open the report window\n"
        "materia-prima --help | --version\n" },
    { "demo-db",
        "materia-prima demo-db FILE [--scale N] [--seed S]\n"
        "materia-prima demo-db postgresql://... [--scale N] [--seed S] [--schema-only] [--time-zone "
        "ZONE]\n" },
    { "sql", "materia-prima sql --db FILE [--user NAME]\n" },
    { "report",
        "materia-prima report --db FILE --style sintetico|analitico\n"
        "                     --from DD/MM/YYYY --to DD/MM/YYYY [--empresa N] [--fornecedor N]\n"
        "                     [--especie N] [--cidade N] [--uf UF] [--produto N] [--user NAME]\n"
        "                     --out FILE.pdf|FILE.xlsx|FILE.json\n" },
};

// Both prefixes are seven characters wide, so the commands line up under the first one.
// SkipEmptyParts drops the empty piece after the last line break, which would otherwise add a line
// of bare spaces.
QString withPrefix(const QString& lines)
{
    QString text;
    bool first = true;
    for (const QString& line : lines.split(u'\n', Qt::SkipEmptyParts)) {
        text += (first ? QStringLiteral("usage: ") : QStringLiteral("       ")) + line + u'\n';
        first = false;
    }
    return text;
}

bool asksForHelp(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"));
}

} // namespace

QString usage()
{
    QString lines;
    for (const CommandUsage& entry : commandUsages)
        lines += QString::fromUtf8(entry.lines);
    return withPrefix(lines);
}

// The empty result for an unknown name doubles as a test: runSubCommand() uses it to tell whether
// COMMAND exists.
QString usage(const QString& command)
{
    for (const CommandUsage& entry : commandUsages) {
        if (command == QString::fromUtf8(entry.command))
            return withPrefix(QString::fromUtf8(entry.lines));
    }
    return {};
}

int runProgramOption(const QStringList& arguments, Console& console)
{
    // The size check leaves "--help" beside other arguments to the caller, through the -1 below.
    if (arguments.size() == 1 && asksForHelp(arguments)) {
        console.out << usage();
        return Success;
    }
    if (arguments == QStringList { QStringLiteral("--version") }) {
        // The module the program would load, so that an installation can be checked at a glance.
        const QString module = moduleLibraryPath();
        console.out << QStringLiteral("materia-prima %1\n").arg(QStringLiteral(MP_VERSION))
                    << QStringLiteral("module: %1%2\n")
                           .arg(module,
                               QFileInfo::exists(module) ? QString() : QStringLiteral(" (not found)"));
        return Success;
    }
    // No ExitCode has this value, so the caller can tell "not handled" from a finished run.
    return -1;
}

// Only the form of the first argument counts: "foo" passes here too, and runSubCommand() then
// reports it as unknown.
bool isSubCommand(const QStringList& arguments)
{
    return !arguments.isEmpty() && !arguments.first().startsWith(u'-');
}

int runSubCommand(const QStringList& arguments, Console& console)
{
    const QString command = arguments.value(0);
    const QStringList rest = arguments.mid(1);
    // Help wins wherever it stands after the command, before other options are looked at: "report
    // --db x --help" opens no database. An unknown command has no usage and falls through to the
    // error at the end.
    if (asksForHelp(rest) && !usage(command).isEmpty()) {
        console.out << usage(command);
        return Success;
    }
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
