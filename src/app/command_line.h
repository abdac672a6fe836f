#pragma once

#include <QStringList>

class QTextStream;

namespace app {

// The text streams a command talks through, so that tests can run commands in-process.
struct Console {
    QTextStream& in;
    QTextStream& out;
    QTextStream& err;
};

// Exit status of every command.
enum ExitCode { Success = 0, Refused = 1, UsageError = 2 };

// Runs a headless sub-command (ARGUMENTS without the program name). Returns std::nullopt-like
// -1 when the first argument names no sub-command.
int runSubCommand(const QStringList& arguments, Console& console);

bool isSubCommand(const QStringList& arguments);

// The usage of the program and every command.
QString usage();
// The usage of COMMAND ("report"; empty for the program itself); empty for no command.
QString usage(const QString& command);

// --help, -h or --version alone: prints the usage, or the version and the module's library,
// and returns Success; -1 for any other arguments.
int runProgramOption(const QStringList& arguments, Console& console);

} // namespace app
