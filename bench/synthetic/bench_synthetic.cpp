// Runs the synthetic report the way the report command does, over the whole period of a demo
// database of --scale N (10 unless given; all companies, 01/01/2000 to a year from today), and
// prints one "name: value" line per figure: the rows of each dataset, the wall and processor
// seconds of each stage, the pages, the total and the peak memory.
//
// For each of the three statements that read the slaughter and receipt tables it then opens the
// statement again and times one full scan of the tables the statement reads, through the same
// client, and prints the ratio of the two processor times: a statement should cost no more than
// three scans of what it reads.
//
// Usage: bench_synthetic [--scale N]

#include "../bench_figures.h"
#include "data/U_Datamodule_Library.h"
#include "db/database.h"
#include "db/deployment_settings.h"
#include "db/query.h"
#include "erpdb/erp_schema.h"
#include "report/document.h"
#include "report/generator.h"
#include "report/pdf_output.h"
#include "report/report_design.h"
#include "reports/materia_prima/payment_term_bands.h"
#include "reports/materia_prima/synthetic_data.h"
#include "reports/materia_prima/synthetic_report.h"

#include <QGuiApplication>
#include <QHash>
#include <QTemporaryDir>

#include <cstdio>
#include <span>

using bench::Lap;
using bench::print;
using bench::printStage;
using bench::Stopwatch;

namespace {

// The time each watched query's open took inside a run that opens several in turn: from the
// previous mark (start, or the end of the previous watched open) to the end of its own open.
class OpenTimes {
public:
    void watch(db::Query& query)
    {
        query.setAfterOpen([this](db::Query& opened) { m_laps.insert(opened.objectName(), m_watch.lap()); });
    }

    void start() { m_watch.restart(); }
    Lap of(const QString& queryName) const { return m_laps.value(queryName); }

private:
    Stopwatch m_watch;
    QHash<QString, Lap> m_laps;
};

// The fastest of a few runs of WORK, by processor time, so that a moment of other work on the
// machine does not count.
template <typename Work> Lap fastest(Work work)
{
    constexpr int attempts = 3;
    Lap best;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        Stopwatch watch;
        work();
        const Lap lap = watch.lap();
        if (attempt == 0 || lap.cpuSeconds < best.cpuSeconds)
            best = lap;
    }
    return best;
}

// A table a statement reads and a column the scan reads from each of its rows.
struct TableColumn {
    const char* table;
    const char* column;
};

// The slaughter lines with their lots, orders, settlements and master data.
constexpr TableColumn slaughterTables[] = {
    { "KELVO_PEC.LOTE_ABATE_PRECO", "VALOR_UNITARIO" },
    { "KELVO_PEC.LOTE_ABATE", "DATA" },
    { "KELVO_PEC.CLASSIFICACAO_PESAGEM", "ID_ESPECIE_GADO" },
    { "KELVO_PEC.ESPECIE_GADO", "SEXO" },
    { "KELVO_PEC.GRUPO_ESPECIE", "DESCRICAO" },
    { "KELVO_PEC.GENERO", "DESCRICAO" },
    { "KELVO_PEC.ORDEM_COMPRA_GADO", "DATA_ABATE" },
    { "KELVO_FIS.EMPRESA", "RAZAO_SOCIAL" },
    { "KELVO_PEC.ACERTO_LOTE", "ID_LOTE_ABATE" },
    { "KELVO_PEC.ACERTO", "VALOR_ACRESCIMO" },
    { "KELVO_PEC.PARAM_ORDEM_COMPRA_GADO", "UNIDADE_COMPRA" },
    // The quartering weights of the lots.
    { "KELVO_PEC.REGISTRO_ABATE", "ID_LOTE_ABATE" },
    { "KELVO_PCP.QUARTEIO", "PESO" },
    // The orders' payment terms: settled titles, else the ordered payment forms.
    { "KELVO_PEC.ACERTO_FORMA_PAGAMENTO", "SEQUENCIAL_TITULO_PAGAR" },
    { "KELVO_FIN.TITULO_PAGAR", "DATA_VENCIMENTO_ORIGINAL" },
    { "KELVO_MAT.FORMA_PAGAMENTO", "DIAS" },
    { "KELVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA", "CODIGO_FORMA_PAGAMENTO" },
};

// The items of the receipts with their products. Their terms come from the titles and payment
// forms above.
constexpr TableColumn receiptTables[] = {
    { "KELVO_MAT.NOTA_ENTRADA", "DATA_RECEPCAO" },
    { "KELVO_MAT.NOTA_ENTRADA_ITEM", "PESO_NOTA" },
    { "KELVO_VEN.PRODUTO", "DESCRICAO" },
};

// One statement that reads every row of TABLES once, through the client, and returns how many
// rows it read.
class FullScan {
public:
    explicit FullScan(std::initializer_list<std::span<const TableColumn>> tableSets)
    {
        QStringList counts;
        for (const std::span<const TableColumn> tables : tableSets) {
            for (const TableColumn& table : tables)
                counts.append(QStringLiteral("SELECT COUNT(NVL(%1, 0)) N FROM %2")
                                  .arg(QLatin1StringView(table.column), QLatin1StringView(table.table)));
        }
        m_query.setDatabaseName(QStringLiteral("Data_Base"));
        m_query.setSQL({ QStringLiteral("SELECT SUM(N) ROWS_READ FROM ("),
            counts.join(QStringLiteral("\n UNION ALL ")), QStringLiteral(")") });
    }

    // The fastest of a few scans.
    Lap run()
    {
        return fastest([this] {
            m_query.Close();
            m_query.Open();
        });
    }

    double rowsRead() const { return m_query.Fields(0).AsFloat(); }

private:
    db::Query m_query;
};

// QUERY's open against one full scan of TABLES, both the fastest of a few, once the statement's
// text is known to the client as it is after a first run.
void compareWithScan(const QByteArray& name, db::Query& query, const reports::SyntheticPeriod& period,
    std::initializer_list<std::span<const TableColumn>> tables)
{
    const Lap opened = fastest([&] { reports::openForPeriod(query, period); });
    FullScan scan(tables);
    const Lap scanned = scan.run();
    print(("reopen_" + name + "_seconds").constData(), opened.seconds);
    print(("reopen_" + name + "_cpu_seconds").constData(), opened.cpuSeconds);
    print(("scan_" + name + "_rows").constData(), scan.rowsRead(), 0);
    print(("scan_" + name + "_seconds").constData(), scanned.seconds);
    print(("scan_" + name + "_cpu_seconds").constData(), scanned.cpuSeconds);
    print(("ratio_" + name + "_to_scan").constData(), opened.cpuSeconds / scanned.cpuSeconds, 2);
}

} // namespace

int main(int argc, char** argv)
{
    // The report is laid out with the system's fonts.
    QGuiApplication application(argc, argv);
    QTemporaryDir folder;

    erpdb::DemoOptions options;
    options.scale = bench::scaleOf(application.arguments());
    options.seed = 2026;
    options.lastMonth = QDate(2026, 10, 1);
    const QString file = folder.filePath(QStringLiteral("demo.db"));
    Stopwatch watch;
    const erpdb::DemoCredentials credentials = erpdb::createDemoDatabase(file, options);
    print("scale", options.scale, 0);
    printStage("demo_db", watch.lap());

    db::DeploymentSettings settings;
    settings.serverName = file;
    settings.login = { credentials.user, credentials.password, credentials.rolePassword };
    settings.defaultCompany = QStringLiteral("1");
    data::TDataModule_Library dataModule(settings);
    dataModule.Database1().Open();
    printStage("login", watch.lap());

    const reports::SyntheticPeriod period { 0, QDate(2000, 1, 1), QDate::currentDate().addYears(1) };
    reports::SyntheticData data;
    OpenTimes opens;
    for (db::Query* query : { &data.Q_Relatorio(), &data.Q_Abate(), &data.Q_Compras(),
             &data.Q_ResumoPorPrazoPagamento(), &data.Q_ValorPorPrazo() })
        opens.watch(*query);

    // The run of the report command, stage by stage.
    Stopwatch total;
    opens.start();
    data.open(period);
    if (data.isEmpty()) {
        std::fprintf(stderr, "the demo database has nothing in the period\n");
        return 1;
    }
    watch.restart();
    reports::PaymentTermBands bands(nullptr);
    bands.openWithoutStoring();
    const Lap bandsLap = watch.lap();
    opens.start();
    data.MontarResumoPorPrazo(bands.Q_PrazoPagamento());
    const Lap summaryLap = watch.lap() - opens.of(QStringLiteral("Q_ValorPorPrazo"));

    reports::SyntheticReport design(data);
    report::Document document;
    report::generateDocument(design.RB_Relatorio(), document);
    const Lap layoutLap = watch.lap();

    report::PdfOutput pdf(folder.filePath(QStringLiteral("sintetico.pdf")), design.RB_Relatorio().documentName());
    bool written = true;
    for (int page = 0; written && page < document.pageCount(); ++page)
        written = pdf.addPage(document.page(page));
    if (!written || !pdf.finish(design.RB_Relatorio().pageSetup().paper)) {
        std::fprintf(stderr, "cannot write the PDF: %s\n", qPrintable(pdf.errorString()));
        return 1;
    }
    const Lap pdfLap = watch.lap();
    const Lap totalLap = total.lap();

    print("rows_q_abate", data.Q_Abate().RecordCount(), 0);
    print("rows_q_compras", data.Q_Compras().RecordCount(), 0);
    print("rows_q_valorporprazo", data.Q_ValorPorPrazo().RecordCount(), 0);
    printStage("open_q_relatorio", opens.of(QStringLiteral("Q_Relatorio")));
    printStage("open_q_abate", opens.of(QStringLiteral("Q_Abate")));
    printStage("open_q_compras", opens.of(QStringLiteral("Q_Compras")));
    printStage("bands", bandsLap);
    printStage("open_q_valorporprazo", opens.of(QStringLiteral("Q_ValorPorPrazo")));
    printStage("summary", summaryLap);
    printStage("layout", layoutLap);
    printStage("pdf", pdfLap);
    print("pages", document.pageCount(), 0);
    printStage("total", totalLap);
    print("peak_memory_mib", bench::peakMemoryMiB(), 1);

    compareWithScan("q_abate", data.Q_Abate(), period, { slaughterTables });
    compareWithScan("q_compras", data.Q_Compras(), period, { receiptTables });
    compareWithScan("q_valorporprazo", data.Q_ValorPorPrazo(), period, { slaughterTables, receiptTables });
    return 0;
}
