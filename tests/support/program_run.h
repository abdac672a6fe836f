#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testsupport {

// How a run of a program ended and what it printed on each stream.
struct ProgramRun {
    int exitCode = -1; // -1 when it did not start, crashed or did not end in time
    QString out;
    QString err;
};

// Runs PROGRAM with ARGUMENTS in ENVIRONMENT, INPUT on its standard input, and waits up to two
// minutes for it to end. Its standard output goes to OUTPUT_FILE when one is named (then `out` is
// empty).
ProgramRun runProgram(const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment, const QByteArray& input = {}, const QString& outputFile = {});

// This process's environment as a user of their own whose home is HOME would have it: the
// configuration and data folders under HOME, none of the program's MATERIA_PRIMA_ variables, no
// display.
QProcessEnvironment ownUserEnvironment(const QString& home);

} // namespace testsupport
