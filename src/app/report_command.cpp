#include "app/report_command.h"

#include "app/command_line.h"
#include "app/database_login.h"
#include "app/option_reader.h"
#include "backend/server_error.h"
#include "data/U_Datamodule_Library.h"
#include "data/U_KELVO.h"
#include "db/error.h"
#include "db/field.h"
#include "db/query.h"
#include "output/DatasetExport.h"
#include "report/generator.h"
#include "reports/materia_prima/analytic_data.h"
#include "reports/materia_prima/analytic_report.h"
#include "reports/materia_prima/payment_term_bands.h"
#include "reports/materia_prima/run_checks.h"
#include "reports/materia_prima/synthetic_data.h"
#include "reports/materia_prima/synthetic_report.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <memory>

#include <unistd.h>

namespace app {

namespace {

const QString command = QStringLiteral("materia-prima report");

// A run that the report window would refuse, with the window's message.
struct Refusal {
    QString message;
};

QDate dateOf(const std::optional<QString>& text)
{
    return text ? QDate::fromString(*text, QStringLiteral("dd/MM/yyyy")) : QDate();
}

// What a long run is doing, on standard error when it is a terminal; nothing otherwise.
class Progress {
public:
    explicit Progress(QTextStream& err)
        : m_err(err)
        , m_terminal(isatty(STDERR_FILENO) != 0)
    {
    }
    ~Progress() { done(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Replaces the line shown so far with TEXT.
    void show(const QString& text)
    {
        if (!m_terminal)
            return;
        m_err << "\r\x1b[K" << text;
        m_err.flush();
        m_shown = true;
    }
    // Ends the line shown, so that what follows starts on a line of its own.
    void done()
    {
        if (!m_shown)
            return;
        m_err << '\n';
        m_err.flush();
        m_shown = false;
    }

private:
    QTextStream& m_err;
    bool m_terminal;
    bool m_shown = false;
};

// Writes what a run read to FILE_NAME by its extension: the printed report (.pdf), its datasets
// as a workbook (.xlsx) or every dataset and parameter as JSON (.json).
void writeRun(
    report::Report& design, const output::DatasetRun& run, const QString& fileName, Progress& progress)
{
    const QString extension = QFileInfo(fileName).suffix().toLower();
    QString error;
    bool written = false;
    if (extension == u"xlsx") {
        progress.show(QStringLiteral("writing %1").arg(fileName));
        written = output::writeDatasetWorkbook(run.datasets, fileName, &error);
    } else if (extension == u"json") {
        progress.show(QStringLiteral("writing %1").arg(fileName));
        written = output::writeDatasetJson(run, fileName, &error);
    } else {
        written = report::exportPdf(design, fileName, &error,
            [&](int pages) { progress.show(QStringLiteral("layout and PDF: %1 pages").arg(pages)); });
    }
    progress.done();
    if (!written)
        throw Refusal { QStringLiteral("cannot write %1: %2").arg(fileName, error) };
}

void checkPeriod(const reports::AnalyticFilter& run)
{
    if (const QString problem = reports::periodProblem(run.dataInicial, run.dataFinal); !problem.isEmpty())
        throw Refusal { problem };
}

// The synthetic run of the window: checks the period, opens the datasets, builds the summary
// and writes the run to OUT.
void runSynthetic(const reports::AnalyticFilter& options, const QString& out, Progress& progress)
{
    checkPeriod(options);
    progress.show(QStringLiteral("queries"));
    reports::SyntheticData data;
    data.open(reports::SyntheticPeriod { options.codigoEmpresa, options.dataInicial, options.dataFinal });
    if (data.isEmpty()) {
        progress.done();
        throw Refusal { reports::noDataInPeriod() };
    }
    // The bands as the window's grid holds them when it opens; a report writes nothing.
    reports::PaymentTermBands bands(nullptr);
    bands.openWithoutStoring();
    data.MontarResumoPorPrazo(bands.Q_PrazoPagamento());
    progress.show(QStringLiteral("queries: %1 slaughter rows, %2 purchase rows")
                      .arg(data.Q_Abate().RecordCount())
                      .arg(data.Q_Compras().RecordCount()));
    reports::SyntheticReport design(data);
    const output::DatasetRun run { QStringLiteral("sintetico"),
        { { QStringLiteral("CODIGO_EMPRESA"), options.codigoEmpresa },
            { QStringLiteral("DATA_INICIAL"), options.dataInicial },
            { QStringLiteral("DATA_FINAL"), options.dataFinal } },
        { { QStringLiteral("Q_Relatorio"), &data.Q_Relatorio() },
            { QStringLiteral("Q_Abate"), &data.Q_Abate() },
            { QStringLiteral("Q_Compras"), &data.Q_Compras() },
            { QStringLiteral("Q_ValorPorPrazo"), &data.Q_ValorPorPrazo() },
            { QStringLiteral("Q_ResumoPorPrazoPagamento"), &data.Q_ResumoPorPrazoPagamento() } } };
    writeRun(design.RB_Relatorio(), run, out, progress);
}

// The analytic run of the window: checks the period, opens the lines, writes the filters into the
// header as the window shows them, and writes the run to OUT. A period without lines prints a
// blank page, as the window does.
void runAnalytic(const reports::AnalyticFilter& filter, const QString& out, Progress& progress)
{
    checkPeriod(filter);
    progress.show(QStringLiteral("query"));
    reports::AnalyticData data;
    data.open(filter);
    progress.show(QStringLiteral("query: %1 rows").arg(data.Q_Analitico().RecordCount()));
    reports::AnalyticReport design(data);
    design.setCaptions(reports::AnalyticCaptions::lookedUp(filter));
    const output::DatasetRun run { QStringLiteral("analitico"),
        { { QStringLiteral("CODIGO_EMPRESA"), filter.codigoEmpresa },
            { QStringLiteral("DATA_INICIAL"), filter.dataInicial },
            { QStringLiteral("DATA_FINAL"), filter.dataFinal },
            { QStringLiteral("CODIGO_FORNECEDOR"), filter.codigoFornecedor },
            { QStringLiteral("ID_ESPECIE_GADO"), filter.idEspecieGado },
            { QStringLiteral("CODIGO_PRODUTO"), filter.codigoProduto },
            { QStringLiteral("CIDADE"), filter.cidade }, { QStringLiteral("UF"), filter.uf } },
        { { QStringLiteral("Q_Analitico"), &data.Q_Analitico() } } };
    writeRun(design.RB_Analitico(), run, out, progress);
}

} // namespace

int runReportCommand(const QStringList& arguments, Console& console)
{
    OptionReader options(arguments,
        { QStringLiteral("--db"), QStringLiteral("--style"), QStringLiteral("--from"), QStringLiteral("--to"),
            QStringLiteral("--empresa"), QStringLiteral("--fornecedor"), QStringLiteral("--especie"),
            QStringLiteral("--cidade"), QStringLiteral("--uf"), QStringLiteral("--produto"),
            QStringLiteral("--out"), QStringLiteral("--user") });
    const qint64 company = options.wholeNumber(QStringLiteral("--empresa"), -1, 0, 999999999);
    // The synthetic run reads the company and the period only.
    reports::AnalyticFilter run;
    run.codigoFornecedor = double(options.wholeNumber(QStringLiteral("--fornecedor"), 0, 0, 999999999));
    run.idEspecieGado = double(options.wholeNumber(QStringLiteral("--especie"), 0, 0, 999999999));
    run.cidade = double(options.wholeNumber(QStringLiteral("--cidade"), 0, 0, 999999999));
    run.codigoProduto = double(options.wholeNumber(QStringLiteral("--produto"), 0, 0, 999999999));
    run.dataInicial = dateOf(options.value(QStringLiteral("--from")));
    run.dataFinal = dateOf(options.value(QStringLiteral("--to")));
    run.uf = options.value(QStringLiteral("--uf")).value_or(QStringLiteral("E"));
    QString problem = options.problem();
    static const QRegularExpression stateCode(QStringLiteral("^[A-Za-z]{1,2}$"));
    if (problem.isEmpty() && !stateCode.match(run.uf).hasMatch())
        problem = QStringLiteral("--uf must be a state code such as SP, or E for every state, not \"%1\"")
                      .arg(run.uf);
    const auto file = options.value(QStringLiteral("--db"));
    const auto style = options.value(QStringLiteral("--style"));
    const auto out = options.value(QStringLiteral("--out"));
    for (const char* required : { "--db", "--style", "--from", "--to", "--out" }) {
        if (problem.isEmpty() && !options.value(QString::fromLatin1(required)))
            problem = QStringLiteral("report needs %1").arg(QString::fromLatin1(required));
    }
    if (problem.isEmpty() && *style != u"sintetico" && *style != u"analitico")
        problem = QStringLiteral("--style must be sintetico or analitico, not \"%1\"").arg(*style);
    const QString extension = out ? QFileInfo(*out).suffix().toLower() : QString();
    if (problem.isEmpty() && extension != u"pdf" && extension != u"xlsx" && extension != u"json")
        problem = QStringLiteral("--out must name a .pdf, .xlsx or .json file");
    if (problem.isEmpty() && !options.positional().isEmpty())
        problem = QStringLiteral("unexpected argument \"%1\"").arg(options.positional().first());
    if (!problem.isEmpty()) {
        console.err << QStringLiteral("%1: %2\n").arg(command, problem) << usage();
        return UsageError;
    }
    const auto login = loginForDatabase(command, *file, options.value(QStringLiteral("--user")), console);
    if (!login)
        return Refused;

    try {
        db::DeploymentSettings settings = db::DeploymentSettings::loadFor(*file);
        settings.login = *login;
        data::TDataModule_Library dataModule(settings);
        // Like the window, the run starts from the session's company unless told otherwise.
        run.codigoEmpresa = company >= 0 ? double(company) : GetEmpresaPadrao().toDouble();
        Progress progress(console.err);
        if (*style == u"analitico")
            runAnalytic(run, *out, progress);
        else
            runSynthetic(run, *out, progress);
        console.out << *out << u'\n';
        return Success;
    } catch (const Refusal& refusal) {
        console.err << refusal.message << u'\n';
    } catch (const backend::ServerError& error) {
        console.err << error.message() << u'\n';
    } catch (const db::Error& error) {
        console.err << error.message() << u'\n';
    }
    return Refused;
}

} // namespace app
