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

QString usage();

} // namespace app
