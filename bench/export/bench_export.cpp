// The analytic report of a demo database of --scale N (default 10) over its whole period, written
// as the report command writes it: once as a workbook (.xlsx) and once as the printed report
// (.pdf), each in a process of its own so that each run has its own peak memory. Prints one
// "name: value" line per figure: the rows, each stage's processor time, each run's peak memory and
// file size, and the ratios of the two runs' processor times, whole and of the writing alone.
//
// Usage: bench_export [--scale N]

#include "../bench_figures.h"
#include "data/U_Datamodule_Library.h"
#include "db/deployment_settings.h"
#include "db/query.h"
#include "erpdb/erp_schema.h"
#include "output/DatasetExport.h"
#include "report/generator.h"
#include "reports/materia_prima/analytic_data.h"
#include "reports/materia_prima/analytic_report.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using bench::print;

namespace {

// The login of the demo database reaches each run through its environment.
const char* const userVariable = "BENCH_EXPORT_USER";
const char* const passwordVariable = "BENCH_EXPORT_PASSWORD";
const char* const rolePasswordVariable = "BENCH_EXPORT_ROLE_PASSWORD";

QString argumentAfter(const QStringList& arguments, const QString& option)
{
    const qsizetype at = arguments.indexOf(option);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

// One run: opens the analytic lines of DATABASE and writes them to OUT by its extension. Prints
// its own figures.
int writeRun(const QString& database, const QString& out)
{
    db::DeploymentSettings settings;
    settings.serverName = database;
    settings.login = { qEnvironmentVariable(userVariable), qEnvironmentVariable(passwordVariable),
        qEnvironmentVariable(rolePasswordVariable) };
    settings.defaultCompany = QStringLiteral("0");
    data::TDataModule_Library dataModule(settings);

    double started = bench::cpuSeconds();
    reports::AnalyticData data;
    reports::AnalyticFilter filter;
    filter.dataInicial = QDate(2000, 1, 1);
    filter.dataFinal = QDate(2999, 12, 31);
    data.open(filter);
    print("rows", data.Q_Analitico().RecordCount(), 0);
    print("query_cpu_seconds", bench::cpuSeconds() - started);
    print("peak_memory_mib_after_query", bench::peakMemoryMiB(), 1);

    reports::AnalyticReport design(data);
    design.setCaptions(reports::AnalyticCaptions::lookedUp(filter));
    QString error;
    started = bench::cpuSeconds();
    const bool written = out.endsWith(QStringLiteral(".xlsx"))
        ? output::writeDatasetWorkbook(
            { { QStringLiteral("Q_Analitico"), &data.Q_Analitico() } }, out, &error)
        : report::exportPdf(design.RB_Analitico(), out, &error);
    if (!written) {
        std::fprintf(stderr, "bench_export: %s\n", qPrintable(error));
        return 1;
    }
    print("write_cpu_seconds", bench::cpuSeconds() - started);
    print("process_cpu_seconds", bench::cpuSeconds());
    print("peak_memory_mib", bench::peakMemoryMiB(), 1);
    print("file_mib", double(QFile(out).size()) / (1024.0 * 1024.0), 2);
    return 0;
}

// Runs this program on DATABASE to write OUT, and returns its figures by name; empty on failure.
QHash<QByteArray, double> runChild(
    const QString& database, const QString& out, const erpdb::DemoCredentials& login)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(userVariable), login.user);
    environment.insert(QString::fromLatin1(passwordVariable), login.password);
    environment.insert(QString::fromLatin1(rolePasswordVariable), login.rolePassword);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--database"), database, QStringLiteral("--out"), out });
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return {};
    QHash<QByteArray, double> figures;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            figures.insert(line.left(colon), line.mid(colon + 1).trimmed().toDouble());
    }
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    // The report is laid out with the system's fonts; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (const QString database = argumentAfter(arguments, QStringLiteral("--database")); !database.isEmpty())
        return writeRun(database, argumentAfter(arguments, QStringLiteral("--out")));

    QTemporaryDir folder;
    erpdb::DemoOptions options;
    const QString scale = argumentAfter(arguments, QStringLiteral("--scale"));
    options.scale = scale.isEmpty() ? 10 : std::max(1, scale.toInt());
    options.seed = 2026;
    options.lastMonth = QDate(2026, 10, 1);
    const QString database = folder.filePath(QStringLiteral("demo.db"));
    const double started = bench::cpuSeconds();
    const erpdb::DemoCredentials login = erpdb::createDemoDatabase(database, options);
    print("scale", options.scale, 0);
    print("demo_db_cpu_seconds", bench::cpuSeconds() - started);

    QHash<QByteArray, double> runs[2];
    const char* const formats[2] = { "xlsx", "pdf" };
    for (int run = 0; run < 2; ++run) {
        runs[run] = runChild(
            database, folder.filePath(QStringLiteral("analitico.") + QLatin1StringView(formats[run])), login);
        if (runs[run].isEmpty()) {
            std::fprintf(stderr, "bench_export: the %s run failed\n", formats[run]);
            return 1;
        }
    }
    print("rows", runs[0].value("rows"), 0);
    for (int run = 0; run < 2; ++run) {
        const auto printOfRun = [&](const QByteArray& name, int decimals) {
            print(QByteArray(formats[run] + ('_' + name)).constData(), runs[run].value(name), decimals);
        };
        printOfRun("query_cpu_seconds", 3);
        printOfRun("write_cpu_seconds", 3);
        printOfRun("process_cpu_seconds", 3);
        printOfRun("peak_memory_mib_after_query", 1);
        printOfRun("peak_memory_mib", 1);
        printOfRun("file_mib", 2);
    }
    // The whole run, as the report command spends it, and the writing alone.
    print("ratio_xlsx_to_pdf_cpu",
        runs[0].value("process_cpu_seconds") / runs[1].value("process_cpu_seconds"), 2);
    print("ratio_xlsx_to_pdf_write_cpu",
        runs[0].value("write_cpu_seconds") / runs[1].value("write_cpu_seconds"), 2);
    return 0;
}
