// The analytic report over the whole period of a demo database of --scale N (10 unless given: ten
// months of a mid-size plant, N months in general): the login, the query, the layout, the PDF and the preview's
// document, each with its wall and processor time, with the rows, the pages and the peak memory.
// One "name: value" line per figure.
//
// The query is then set against a plain SQLite run of its statement with the window sums taken
// out, the rows stepped through and every column read, on the same handle: the ratio of the two
// processor times is what the client and the dataset's own computing add.
//
// Usage: bench_analytic [--scale N]

#include "data/U_Datamodule_Library.h"
#include "db/database.h"
#include "db/deployment_settings.h"
#include "db/query.h"
#include "erpdb/connection.h"
#include "backend/date_time.h"
#include "erpdb/erp_schema.h"
#include "erpdb/sql_translator.h"
#include "report/document.h"
#include "report/generator.h"
#include "report/report_design.h"
#include "reports/materia_prima/analytic_data.h"
#include "reports/materia_prima/analytic_report.h"
#include "reports/materia_prima/analytic_statement.h"

#include "../bench_figures.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

using bench::Lap;
using bench::print;
using bench::printStage;
using bench::Stopwatch;

namespace {

// The analytic statement without its window sums (each taken as 0), translated for SQLite.
erpdb::Translation plainStatement()
{
    static const QRegularExpression windowSum(QStringLiteral(R"(SUM\(\w+\) OVER \([^)]*\))"));
    const QString sql = reports::Q_AnaliticoSQL().join(u'\n').replace(windowSum, QStringLiteral("0"));
    return erpdb::SqlTranslator({ QStringLiteral("KELVO_PEC"), QStringLiteral("KELVO_MAT"),
                                    QStringLiteral("KELVO_FIN"), QStringLiteral("KELVO_FIS") })
        .translate(sql);
}

// Runs STATEMENT on HANDLE with FILTER's values, reading every column of every row; returns the
// rows.
int runPlain(sqlite3* handle, const erpdb::Translation& statement, const reports::AnalyticFilter& filter)
{
    const QByteArray sql = statement.sql.sql.toUtf8();
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &prepared, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bench_analytic: %s\n", sqlite3_errmsg(handle));
        return -1;
    }
    for (int slot = 0; slot < statement.slotNames.size(); ++slot) {
        const QString& name = statement.slotNames.at(slot);
        if (name == u"DATA_INICIAL")
            sqlite3_bind_double(prepared, slot + 1, backend::toDayNumber(filter.dataInicial, QTime(0, 0)));
        else if (name == u"DATA_FINAL")
            sqlite3_bind_double(prepared, slot + 1, backend::toDayNumber(filter.dataFinal, QTime(0, 0)));
        else if (name == u"UF")
            sqlite3_bind_text(prepared, slot + 1, "E", 1, SQLITE_STATIC);
        else
            sqlite3_bind_double(prepared, slot + 1, 0);
    }
    int rows = 0;
    double sum = 0;
    qsizetype text = 0;
    while (sqlite3_step(prepared) == SQLITE_ROW) {
        ++rows;
        for (int column = 0; column < sqlite3_column_count(prepared); ++column) {
            if (sqlite3_column_type(prepared, column) == SQLITE_TEXT)
                text += sqlite3_column_bytes(prepared, column);
            else
                sum += sqlite3_column_double(prepared, column);
        }
    }
    sqlite3_finalize(prepared);
    // Keeps the reads from being optimised away.
    if (sum == -1.0 && text == -1)
        std::printf("\n");
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("demo.db"));
    erpdb::DemoOptions options;
    options.scale = bench::scaleOf(application.arguments());
    options.seed = 2026;
    options.lastMonth = QDate(2026, 10, 1);
    Stopwatch watch;
    const erpdb::DemoCredentials credentials = erpdb::createDemoDatabase(file, options);
    print("scale", options.scale, 0);
    printStage("demo_db", watch.lap());

    db::DeploymentSettings settings;
    settings.serverName = file;
    settings.login = { credentials.user, credentials.password, credentials.rolePassword };
    settings.defaultCompany = QStringLiteral("0");
    data::TDataModule_Library dataModule(settings);
    bench::resetPeakMemory();
    watch.restart();
    dataModule.Database1().Open();
    const Lap login = watch.lap();
    printStage("login", login);

    reports::AnalyticData data;
    reports::AnalyticFilter filter;
    filter.dataInicial = QDate(2000, 1, 1);
    filter.dataFinal = QDate(2026, 12, 31);
    watch.restart();
    data.open(filter);
    const Lap query = watch.lap();
    print("rows", data.Q_Analitico().RecordCount(), 0);
    printStage("query", query);
    print("peak_mib_after_query", bench::peakMemoryMiB(), 1);

    reports::AnalyticReport design(data);
    design.setCaptions(reports::AnalyticCaptions::lookedUp(filter));

    // The layout alone: every page laid out and dropped.
    int pages = 0;
    watch.restart();
    {
        report::Generator generator(design.RB_Analitico());
        generator.setPageSink([&](report::Page&&) { ++pages; });
        generator.generateAll();
    }
    const Lap layout = watch.lap();
    print("pages", pages, 0);
    printStage("layout", layout);
    print("layout_pages_per_second", pages / layout.seconds, 1);

    // Layout and PDF together, page by page, as the report command writes it.
    QString error;
    watch.restart();
    if (!report::exportPdf(design.RB_Analitico(), folder.filePath(QStringLiteral("analitico.pdf")), &error)) {
        std::fprintf(stderr, "bench_analytic: %s\n", qPrintable(error));
        return 1;
    }
    const Lap pdf = watch.lap();
    printStage("pdf", pdf);
    print("pdf_writing_cpu_seconds", (pdf - layout).cpuSeconds);
    print("pdf_pages_per_second", pages / pdf.seconds, 1);
    print("pdf_file_mib", double(QFile(folder.filePath(QStringLiteral("analitico.pdf"))).size()) / (1024.0 * 1024.0));
    print("peak_mib_after_pdf", bench::peakMemoryMiB(), 1);
    // What the report command spends on a .pdf: login, query, layout and PDF.
    printStage("pdf_run", login + query + pdf);

    // The preview's document: every page kept, packed as the design asks.
    report::Document document;
    watch.restart();
    report::generateDocument(design.RB_Analitico(), document);
    printStage("preview_document", watch.lap());
    print("peak_memory_mib", bench::peakMemoryMiB(), 1);

    const erpdb::Translation plain = plainStatement();
    // The bench runs on the embedded database: the handle is its sqlite3*.
    auto* handle = static_cast<sqlite3*>(dataModule.Database1().connection().handle()->connection);
    Lap plainRun;
    for (int attempt = 0; attempt < 3; ++attempt) {
        watch.restart();
        if (runPlain(handle, plain, filter) != data.Q_Analitico().RecordCount()) {
            std::fprintf(stderr, "bench_analytic: the plain statement gives other rows\n");
            return 1;
        }
        const Lap lap = watch.lap();
        if (attempt == 0 || lap.cpuSeconds < plainRun.cpuSeconds)
            plainRun = lap;
    }
    printStage("plain_statement", plainRun);
    print("ratio_query_to_plain_statement", query.cpuSeconds / plainRun.cpuSeconds, 2);
    return 0;
}
