/*
 * Creates a demo database, either as a new local file or inside an existing one on a server.
 * runDemoDbCommand() checks the arguments first and then takes one of the two routes; nothing is
 * created until they have been accepted. Both routes keep the generated login in the deployment
 * settings, since the user does not choose it. Wrong arguments give UsageError with the usage, and
 * a failed or declined creation gives Refused.
 */
#include "app/demo_db_command.h"

#include "app/command_line.h"
#include "app/demo_database.h"
#include "app/option_reader.h"
#include "backend/server_error.h"
#include "db/backends.h"
#include "db/deployment_settings.h"
#include "db/error.h"
#include "erpdb/erp_schema.h"
#include "pgdb/server_demo.h"

#include <QFileInfo>
#include <QTextStream>
#include <limits>

namespace app {

namespace {

// Fills the empty database on a server that CONNECTIONSTRING names and keeps its login for it.
int fillServerDatabase(
    const QString& connectionString, const pgdb::ServerDemoOptions& options, Console& console)
{
    try {
        const erpdb::DemoCredentials credentials = pgdb::createServerDemoDatabase(connectionString, options);
        // Reached only when the server has been filled: an exception from the line above skips it,
        // so a failed fill leaves no new login in the settings.
        db::DeploymentSettings::rememberLogin(
            connectionString, { credentials.user, credentials.password, credentials.rolePassword });
    } catch (const backend::ServerError& error) {
        console.err << QStringLiteral("materia-prima demo-db: %1\n").arg(error.message());
        return Refused;
    } catch (const db::Error& error) {
        console.err << QStringLiteral("materia-prima demo-db: %1\n").arg(error.message());
        return Refused;
    }
    // With the schema alone, scale and seed are left out of the message.
    const QString filled = options.schemaOnly
        ? QStringLiteral("installed the ERP's schema, routines and roles on %1").arg(connectionString)
        : QStringLiteral("filled %1 (scale %2, seed %3)")
              .arg(connectionString)
              .arg(options.demo.scale)
              .arg(options.demo.seed);
    console.out
        << QStringLiteral("%1; its login is kept in %2\n").arg(filled, db::DeploymentSettings::filePath());
    return Success;
}

} // namespace

int runDemoDbCommand(const QStringList& arguments, Console& console)
{
    OptionReader options(arguments,
        { QStringLiteral("--scale"), QStringLiteral("--seed"), QStringLiteral("--time-zone") },
        { QStringLiteral("--schema-only") });
    erpdb::DemoOptions demo;
    demo.scale = int(options.wholeNumber(QStringLiteral("--scale"), 1, 1, 1000));
    // Read as a signed number with 0 and the largest qint64 as bounds, so the conversion to
    // quint64 keeps its value.
    demo.seed
        = quint64(options.wholeNumber(QStringLiteral("--seed"), 1, 0, std::numeric_limits<qint64>::max()));
    QString problem = options.problem();
    // Looked at only when the reader has no complaint of its own, so one problem is reported at a
    // time. It also guarantees that first() below has an element.
    if (problem.isEmpty() && options.positional().size() != 1)
        problem = QStringLiteral("demo-db takes one database file or server");
    if (!problem.isEmpty()) {
        console.err << QStringLiteral("materia-prima demo-db: %1\n").arg(problem) << usage();
        return UsageError;
    }

    const QString file = options.positional().first();
    const bool server = db::namesServer(file);
    // Refused rather than ignored, so that nobody believes a local file was made with them. The
    // time zone counts as soon as it is given, whatever its value.
    if (!server
        && (options.isSet(QStringLiteral("--schema-only")) || options.value(QStringLiteral("--time-zone")))) {
        console.err << QStringLiteral(
            "materia-prima demo-db: --schema-only and --time-zone are for a server\n")
                    << usage();
        return UsageError;
    }
    if (server) {
        // A time zone that was not given is passed on as a null string.
        const pgdb::ServerDemoOptions serverOptions { demo, options.isSet(QStringLiteral("--schema-only")),
            options.value(QStringLiteral("--time-zone")).value_or(QString()) };
        return fillServerDatabase(file, serverOptions, console);
    }
    // An early answer that spares a long build. createDemoDatabase() still refuses to replace a
    // file that appears while it is building, because its final rename does not overwrite.
    if (QFileInfo::exists(file)) {
        console.err << QStringLiteral("materia-prima demo-db: %1 already exists\n").arg(file);
        return Refused;
    }
    // Remember keeps the login for this file without making it the deployment's own database,
    // unlike the demo database that deploymentDatabase() creates on first use.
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
