#include "app/demo_db_command.h"

#include "app/command_line.h"
#include "app/option_reader.h"
#include "db/deployment_settings.h"
#include "erpdb/erp_schema.h"
#include "erpdb/server_error.h"

#include <QFileInfo>
#include <limits>
#include <QTextStream>

namespace app {

int runDemoDbCommand(const QStringList& arguments, Console& console)
{
    OptionReader options(arguments, { QStringLiteral("--scale"), QStringLiteral("--seed") });
    erpdb::DemoOptions demo;
    demo.scale = int(options.wholeNumber(QStringLiteral("--scale"), 1, 1, 1000));
    demo.seed = quint64(options.wholeNumber(QStringLiteral("--seed"), 1, 0, std::numeric_limits<qint64>::max()));
    QString problem = options.problem();
    if (problem.isEmpty() && options.positional().size() != 1)
        problem = QStringLiteral("demo-db takes one database file");
    if (!problem.isEmpty()) {
        console.err << QStringLiteral("materia-prima demo-db: %1\n").arg(problem) << usage();
        return UsageError;
    }

    const QString file = options.positional().first();
    if (QFileInfo::exists(file)) {
        console.err << QStringLiteral("materia-prima demo-db: %1 already exists\n").arg(file);
        return Refused;
    }
    try {
        const erpdb::DemoCredentials credentials = erpdb::createDemoDatabase(file, demo);
        const db::DatabaseLogin login { credentials.user, credentials.password, credentials.rolePassword };
        db::DeploymentSettings::rememberLogin(file, login);
        console.out << QStringLiteral("created %1 (scale %2, seed %3); its login is kept in %4\n")
                           .arg(file)
                           .arg(demo.scale)
                           .arg(demo.seed)
                           .arg(db::DeploymentSettings::filePath());
        return Success;
    } catch (const erpdb::ServerError& error) {
        console.err << QStringLiteral("materia-prima demo-db: %1\n").arg(error.message());
        return Refused;
    }
}

} // namespace app
