#include "app/command_line.h"
#include "app/demo_database.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

bool hasDisplay()
{
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
        || qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

int runHost(app::Console& console)
{
    const QString database = app::deploymentDatabase(console);
    if (database.isEmpty())
        return app::Refused;
    console.out << QStringLiteral("database: %1\n").arg(database);
    if (!hasDisplay()) {
        console.out << QStringLiteral("no display: the report window needs one. Headless commands:\n")
                    << app::usage();
        return app::Success;
    }
    console.out << QStringLiteral("the report window is not part of this build yet\n");
    return app::Success;
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);
    app::Console console { in, out, err };

    if (app::isSubCommand(arguments)) {
        QCoreApplication application(argc, argv);
        return app::runSubCommand(arguments, console);
    }
    if (!arguments.isEmpty()) {
        err << QStringLiteral("materia-prima: unexpected argument \"%1\"\n").arg(arguments.first()) << app::usage();
        return app::UsageError;
    }
    QCoreApplication::setApplicationName(QStringLiteral("materia-prima"));
    std::unique_ptr<QCoreApplication> application;
    if (hasDisplay())
        application = std::make_unique<QApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    return runHost(console);
}
