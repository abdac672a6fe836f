#include "app/command_line.h"
#include "app/demo_database.h"
#include "app/host.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool hasDisplay()
{
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
        || qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

// The database that --db names among ARGUMENTS, if any.
QString chosenDatabase(const QStringList& arguments)
{
    const qsizetype option = arguments.indexOf(QStringLiteral("--db"));
    return option >= 0 ? arguments.value(option + 1) : QString();
}

// Without a display there is no window to open: make sure the database the window would open is
// there (the demo database unless --db names one), print its synthetic report beside it and say
// where (the results, on standard output), and point at the commands that work headless (a
// message, on standard error).
int runHeadless(const QStringList& arguments, app::Console& console)
{
    QString database = chosenDatabase(arguments);
    if (database.isEmpty())
        database = app::deploymentDatabase(console);
    if (database.isEmpty())
        return app::Refused;
    console.out << QStringLiteral("database: %1\n").arg(database);
    const QString report = QFileInfo(database).absoluteDir().filePath(QStringLiteral("demo-sintetico.pdf"));
    // The report command's own result, the file's path, is said below in a sentence.
    QString reportResult;
    QTextStream reportOut(&reportResult);
    app::Console reportConsole { console.in, reportOut, console.err };
    const int printed = app::runSubCommand(
        { QStringLiteral("report"), QStringLiteral("--db"), database, QStringLiteral("--style"),
            QStringLiteral("sintetico"), QStringLiteral("--from"), QStringLiteral("01/01/2000"),
            QStringLiteral("--to"), QDate::currentDate().addYears(1).toString(u"dd/MM/yyyy"),
            QStringLiteral("--empresa"), QStringLiteral("0"), QStringLiteral("--out"), report },
        reportConsole);
    if (printed != app::Success)
        return printed;
    console.out << QStringLiteral("wrote the synthetic report of the whole demo period: %1\n").arg(report);
    console.out.flush();
    console.err << QStringLiteral(
        "materia-prima: no display: the report window needs one. Headless commands:\n")
                << app::usage();
    return app::Success;
}

// Runs the program as ARGC and ARGV ask; its streams are flushed and gone when it returns.
int run(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);
    app::Console console { in, out, err };

    if (const int status = app::runProgramOption(arguments, console); status >= 0)
        return status;
    if (app::isSubCommand(arguments) && arguments.first() == QStringLiteral("report")) {
        // The report is laid out with the system's fonts, which need a GUI application; without
        // a display it draws off screen.
        if (!hasDisplay())
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication application(argc, argv);
        return app::runSubCommand(arguments, console);
    }
    if (app::isSubCommand(arguments)) {
        QCoreApplication application(argc, argv);
        return app::runSubCommand(arguments, console);
    }
    // A picture of the window needs no display: the window is drawn off screen.
    if (!hasDisplay() && arguments.contains(QStringLiteral("--screenshot")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!hasDisplay()) {
        // The demo report is laid out with the system's fonts, drawn off screen.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication application(argc, argv);
        return runHeadless(arguments, console);
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("materia-prima"));
    return app::runHost(arguments, console);
}

// Results that never reached their file are a failure, whatever the command made of its run: a
// full disk must not pass for a complete export. Closing is where the last of them is written.
int closeStandardOutput(int status)
{
    errno = 0;
    bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    int error = errno;
    if (std::fclose(stdout) != 0 && !failed) {
        failed = true;
        error = errno;
    }
    if (!failed)
        return status;
    std::fprintf(stderr, "materia-prima: cannot write the standard output%s%s\n", error != 0 ? ": " : "",
        error != 0 ? std::strerror(error) : "");
    return status == app::Success ? app::Refused : status;
}

} // namespace

int main(int argc, char* argv[])
{
    return closeStandardOutput(run(argc, argv));
}
