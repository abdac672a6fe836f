#include "app/report_command.h"

#include "app/command_line.h"
#include "app/database_login.h"
#include "app/option_reader.h"
#include "data/U_Datamodule_Library.h"
#include "data/U_KELVO.h"
#include "db/error.h"
#include "db/field.h"
#include "db/query.h"
#include "erpdb/erp_database_file.h"
#include "erpdb/server_error.h"
#include "output/DatasetExport.h"
#include "report/generator.h"
#include "reports/materia_prima/payment_term_bands.h"
#include "reports/materia_prima/run_checks.h"
#include "reports/materia_prima/synthetic_data.h"
#include "reports/materia_prima/synthetic_report.h"

#include <QDate>
#include <QFileInfo>
#include <QTextStream>

#include <memory>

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

// Writes what a run read to FILE_NAME by its extension: the printed report (.pdf), its datasets
// as a workbook (.xlsx) or every dataset and parameter as JSON (.json).
void writeRun(report::Report& design, const output::DatasetRun& run, const QString& fileName)
{
    const QString extension = QFileInfo(fileName).suffix().toLower();
    QString error;
    bool written = false;
    if (extension == u"xlsx")
        written = output::writeDatasetWorkbook(run.datasets, fileName, &error);
    else if (extension == u"json")
        written = output::writeDatasetJson(run, fileName, &error);
    else
        written = report::exportPdf(design, fileName, &error);
    if (!written)
        throw Refusal { QStringLiteral("cannot write %1: %2").arg(fileName, error) };
}

// The synthetic run of the window: checks the period, opens the datasets, builds the summary
// and writes the run to OUT.
void runSynthetic(const OptionReader& options, double company, const QString& out)
{
    const QDate initial = dateOf(options.value(QStringLiteral("--from")));
    const QDate final = dateOf(options.value(QStringLiteral("--to")));
    if (const QString problem = reports::periodProblem(initial, final); !problem.isEmpty())
        throw Refusal { problem };

    reports::SyntheticData data;
    data.open(reports::SyntheticPeriod { company, initial, final });
    if (data.isEmpty())
        throw Refusal { reports::noDataInPeriod() };
    // The bands as the window's grid holds them when it opens; a report writes nothing.
    reports::PaymentTermBands bands(nullptr);
    bands.openWithoutStoring();
    data.MontarResumoPorPrazo(bands.Q_PrazoPagamento());
    reports::SyntheticReport design(data);
    const output::DatasetRun run { QStringLiteral("sintetico"),
        { { QStringLiteral("CODIGO_EMPRESA"), company }, { QStringLiteral("DATA_INICIAL"), initial },
            { QStringLiteral("DATA_FINAL"), final } },
        { { QStringLiteral("Q_Relatorio"), &data.Q_Relatorio() },
            { QStringLiteral("Q_Abate"), &data.Q_Abate() },
            { QStringLiteral("Q_Compras"), &data.Q_Compras() },
            { QStringLiteral("Q_ValorPorPrazo"), &data.Q_ValorPorPrazo() },
            { QStringLiteral("Q_ResumoPorPrazoPagamento"), &data.Q_ResumoPorPrazoPagamento() } } };
    writeRun(design.RB_Relatorio(), run, out);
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
    for (const char* filter : { "--fornecedor", "--especie", "--cidade", "--produto" })
        options.wholeNumber(QString::fromLatin1(filter), 0, 0, 999999999);
    QString problem = options.problem();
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
    if (*style != u"sintetico") {
        console.err << QStringLiteral("%1: only the synthetic report is available so far\n").arg(command);
        return Refused;
    }
    if (!QFileInfo::exists(*file)) {
        console.err << QStringLiteral("%1: no database file %2\n").arg(command, *file);
        return Refused;
    }
    if (const auto reason = erpdb::whyNotAnErpDatabase(*file)) {
        console.err << QStringLiteral("%1: %2 is not an ERP database: %3\n").arg(command, *file, *reason);
        return Refused;
    }
    const auto login = findLogin(*file, options.value(QStringLiteral("--user")));
    if (!login) {
        console.err << QStringLiteral(
            "%1: no password: set MATERIA_PRIMA_PASSWORD or run it from a terminal\n")
                           .arg(command);
        return Refused;
    }

    try {
        db::DeploymentSettings settings = db::DeploymentSettings::load();
        settings.serverName = *file;
        settings.login = *login;
        data::TDataModule_Library dataModule(settings);
        // Like the window, the run starts from the session's company unless told otherwise.
        const double codigoEmpresa = company >= 0 ? double(company) : GetEmpresaPadrao().toDouble();
        runSynthetic(options, codigoEmpresa, *out);
        return Success;
    } catch (const Refusal& refusal) {
        console.err << refusal.message << u'\n';
    } catch (const erpdb::ServerError& error) {
        console.err << error.message() << u'\n';
    } catch (const db::Error& error) {
        console.err << error.message() << u'\n';
    }
    return Refused;
}

} // namespace app
