#include "app/demo_db_command.h"

#include "app/command_line.h"
#include "app/demo_database.h"
#include "app/option_reader.h"
#include "db/deployment_settings.h"
#include "erpdb/erp_schema.h"

#include <QFileInfo>
#include <QTextStream>
#include <limits>

namespace app {

int runDemoDbCommand(const QStringList& arguments, Console& console)
{
    OptionReader options(arguments, { QStringLiteral("--scale"), QStringLiteral("--seed") });
    erpdb::DemoOptions demo;
    demo.scale = int(options.wholeNumber(QStringLiteral("--scale"), 1, 1, 1000));
    demo.seed
        = quint64(options.wholeNumber(QStringLiteral("--seed"), 1, 0, std::numeric_limits<qint64>::max()));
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
    if (const auto failure = createDemoDatabase(file, demo, DemoLogin::Remember)) {
        console.err << QStringLiteral("materia-prima demo-db: %1\n").arg(*failure);
        return Refused;
    }
    console.out << QStringLiteral("created %1 (scale %2, seed %3); its login is kept in %4\n")
                       .arg(file)
                       .arg(demo.scale)
                       .arg(demo.seed)
                       .arg(db::DeploymentSettings::filePath());
    return Success;
}

} // namespace app
