/*
 * Starts a program in a given environment, hands it all its input and collects its exit code and
 * both streams once the wait is over. A second function builds an environment apart from the real
 * user's settings, which a caller can pass to the first.
 */
#include "program_run.h"

#include <QProcess>

namespace testsupport {

ProgramRun runProgram(const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment, const QByteArray& input, const QString& outputFile)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    process.start(program, arguments);
    process.write(input);
    // Gives the child its end of input once the queued bytes are written; without it, a program
    // that reads to the end would wait until the timeout.
    process.closeWriteChannel();
    const bool ended = process.waitForFinished(120000);
    ProgramRun run;
    if (ended && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QProcessEnvironment ownUserEnvironment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // keys() returns a list of its own, so removing variables does not disturb the loop.
    for (const QString& name : environment.keys()) {
        if (name.startsWith(QStringLiteral("MATERIA_PRIMA_")))
            environment.remove(name);
    }
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    return environment;
}

} // namespace testsupport
