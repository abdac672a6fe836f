// The analytic report over a whole year of a --scale 10 demo database (ten months of a mid-size
// plant): the query, the layout, the PDF and the preview's document, each timed, with the rows,
// the pages and the peak memory. One "name: value" line per figure.

#include "data/U_Datamodule_Library.h"
#include "db/deployment_settings.h"
#include "db/query.h"
#include "erpdb/erp_schema.h"
#include "report/document.h"
#include "report/generator.h"
#include "report/report_design.h"
#include "reports/materia_prima/analytic_data.h"
#include "reports/materia_prima/analytic_report.h"

#include "../bench_figures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

class Stopwatch {
public:
    Stopwatch() { m_timer.start(); }
    double lap()
    {
        const double seconds = double(m_timer.nsecsElapsed()) / 1e9;
        m_timer.restart();
        return seconds;
    }

private:
    QElapsedTimer m_timer;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("demo.db"));
    erpdb::DemoOptions options;
    options.scale = 10;
    options.seed = 2026;
    options.lastMonth = QDate(2026, 10, 1);
    Stopwatch watch;
    const erpdb::DemoCredentials credentials = erpdb::createDemoDatabase(file, options);
    std::printf("demo_db_seconds: %.3f\n", watch.lap());

    db::DeploymentSettings settings;
    settings.serverName = file;
    settings.login = { credentials.user, credentials.password, credentials.rolePassword };
    settings.defaultCompany = QStringLiteral("0");
    data::TDataModule_Library dataModule(settings);

    reports::AnalyticData data;
    reports::AnalyticFilter filter;
    filter.dataInicial = QDate(2026, 1, 1);
    filter.dataFinal = QDate(2026, 12, 31);
    watch.lap();
    data.open(filter);
    const double querySeconds = watch.lap();
    std::printf("rows: %d\n", data.Q_Analitico().RecordCount());
    std::printf("query_seconds: %.3f\n", querySeconds);
    std::printf("peak_mib_after_query: %.1f\n", bench::peakMemoryMiB());

    reports::AnalyticReport design(data);
    design.setCaptions(reports::AnalyticCaptions::lookedUp(filter));

    // The layout alone: every page laid out and dropped.
    int pages = 0;
    {
        report::Generator generator(design.RB_Analitico());
        generator.setPageSink([&](report::Page&&) { ++pages; });
        watch.lap();
        generator.generateAll();
    }
    const double layoutSeconds = watch.lap();
    std::printf("pages: %d\n", pages);
    std::printf("layout_seconds: %.3f\n", layoutSeconds);
    std::printf("layout_pages_per_second: %.1f\n", pages / layoutSeconds);

    // Layout and PDF together, page by page.
    QString error;
    watch.lap();
    if (!report::exportPdf(design.RB_Analitico(), folder.filePath(QStringLiteral("analitico.pdf")), &error)) {
        std::fprintf(stderr, "bench_analytic: %s\n", qPrintable(error));
        return 1;
    }
    const double pdfSeconds = watch.lap();
    std::printf("pdf_seconds: %.3f (of which writing: %.3f)\n", pdfSeconds, pdfSeconds - layoutSeconds);
    std::printf("pdf_pages_per_second: %.1f\n", pages / pdfSeconds);
    std::printf("pdf_file_mib: %.2f\n",
        double(QFile(folder.filePath(QStringLiteral("analitico.pdf"))).size()) / (1024.0 * 1024.0));
    std::printf("peak_mib_after_pdf: %.1f\n", bench::peakMemoryMiB());

    // The preview's document: every page kept, packed as the design asks.
    report::Document document;
    watch.lap();
    report::generateDocument(design.RB_Analitico(), document);
    std::printf("preview_document_seconds: %.3f\n", watch.lap());
    std::printf("peak_mib_after_preview: %.1f\n", bench::peakMemoryMiB());
    return 0;
}
