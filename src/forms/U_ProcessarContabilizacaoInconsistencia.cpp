/*
 * Lists the accounting inconsistencies in a grid and prints them from the same query. The
 * constructor builds the query, the data source, the grid and the report in that order, each
 * resting on the one before, and its FormCreate then reads the company and period and opens the
 * query. A reset of the data source leads to showRows, which arranges the columns and counts the
 * rows. Printing copies the stored company and period into the report's labels, generates a
 * document from the report and hands it to the printing code.
 */
#include "forms/U_ProcessarContabilizacaoInconsistencia.h"

#include "backend/date_time.h"
#include "data/U_KELVO.h"
#include "data/short_date_format.h"
#include "db/data_source.h"
#include "db/error.h"
#include "db/query.h"
#include "report/document.h"
#include "report/generator.h"
#include "report/print_document.h"
#include "report/query_pipeline.h"
#include "report/report_design.h"
#include "ui/application_errors.h"
#include "ui/tool_bar.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableView>
#include <QToolButton>

QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

namespace {

using report::boxMillimetres;
using report::textStyle;

// The list of inconsistencies as it prints: A4 portrait, a header with the company, the period
// and the column titles, one line per row (the description whole, over as many lines as it
// needs) and a footer with the print date and the page number.
class RelatorioDesign {
public:
    // The whole layout is built here, so the label pointers below are already set when the
    // constructor returns.
    explicit RelatorioDesign(report::DataPipeline& pipeline)
        : m_report(std::make_unique<report::Report>(&pipeline))
    {
        report::PageSetup setup;
        setup.paper = QSizeF(210.079, 296.863);
        // QMarginsF takes left, top, right and bottom, so the larger value is the bottom margin.
        setup.margins = QMarginsF(6.35, 6.35, 6.35, 19.05);
        m_report->setPageSetup(setup);
        m_report->setDocumentName(QStringLiteral("Relatorio"));
        header(m_report->pageHeader());
        detail(m_report->detail());
        footer(m_report->pageFooter());
    }

    // Hands the report over and leaves this object without one, so it can be called only once. The
    // two label pointers point into the report and stay usable as long as its new owner keeps it.
    std::unique_ptr<report::Report> take() { return std::move(m_report); }
    // Both labels are created with "-" and get their real texts in RelatorioBeforePrint.
    report::Label* empresa = nullptr;
    report::Label* periodo = nullptr;

private:
    static constexpr double pageWidth = 202.142;

    void header(report::Band& band)
    {
        band.setHeight(38.1);
        band.add<report::Label>(boxMillimetres(99.748, 11.377, 99.748 + 97.102, 17.2),
            QStringLiteral("Relação Inconsistências Contabilização"), textStyle(14, Qt::AlignRight, true));
        band.addHorizontalLine(0.265, 0.265 + pageWidth, 18.256);
        const report::TextStyle caption = textStyle(9, Qt::AlignLeft, false, true);
        // Boxes are given by their edges, so a right edge is written as left plus width: this
        // caption ends at 0.794 + 14.023 = 14.817, just before its value at 15.61.
        band.add<report::Label>(
            boxMillimetres(0.794, 20.638, 0.794 + 14.023, 24.4), QStringLiteral("Empresa:"), caption);
        empresa = band.add<report::Label>(
            boxMillimetres(15.61, 20.638, 15.61 + 113.242, 24.4), QStringLiteral("-"), caption);
        band.add<report::Label>(
            boxMillimetres(2.117, 25.4, 2.117 + 12.7, 29.2), QStringLiteral("Período:"), caption);
        periodo = band.add<report::Label>(
            boxMillimetres(15.61, 25.4, 15.61 + 67.733, 29.2), QStringLiteral("-"), caption);
        band.addHorizontalLine(0, pageWidth, 32.808);
        // The titles must be kept in step with the boxes in detail. They do not all share the left
        // edge of their column: "Chave" starts at 40.217 and ends at 48.217, over the right end of
        // a right-aligned field that runs from 30.956 to 48.419.
        const struct {
            double left;
            const char16_t* text;
        } titles[] = { { 0.794, u"Empresa" }, { 13.229, u"Data" }, { 40.217, u"Chave" },
            { 49.477, u"Espécie" }, { 86.519, u"Documento" }, { 107.95, u"Descrição" } };
        for (const auto& title : titles) {
            band.add<report::Label>(boxMillimetres(title.left, 33.338, title.left + 8, 36.8),
                QString::fromUtf16(title.text), textStyle(8));
        }
        band.addHorizontalLine(0, pageWidth, 37.306);
    }

    static void detail(report::Band& band)
    {
        band.setHeight(3.704);
        // The names must match columns of Q_Inconsistencia. The boxes stand side by side with
        // small gaps: the company code ends at 0.529 + 11.113 = 11.642 and the date begins at
        // 13.229, so widening one means moving those after it.
        const struct {
            const char16_t* field;
            double left;
            double width;
            Qt::Alignment alignment;
        } fields[] = { { u"CODIGO_EMPRESA", 0.529, 11.113, Qt::AlignRight },
            { u"DATA", 13.229, 16.933, Qt::AlignLeft }, { u"CHAVE", 30.956, 17.463, Qt::AlignRight },
            { u"ESPECIE", 49.213, 35.983, Qt::AlignLeft }, { u"DOCUMENTO", 86.519, 20.638, Qt::AlignLeft } };
        for (const auto& field : fields) {
            band.add<report::DataField>(boxMillimetres(field.left, 0, field.left + field.width, 3.704),
                QString::fromUtf16(field.field), textStyle(8, field.alignment));
        }
        // The description whole, not the grid's first 250 characters.
        auto* description = band.add<report::Memo>(
            boxMillimetres(107.95, 0, 107.95 + 85.461, 3.704), QString(), textStyle(8));
        description->setField(QStringLiteral("DESCRICAO_ERRO"));
    }

    static void footer(report::Band& band)
    {
        band.setHeight(5.027);
        band.addHorizontalLine(0, pageWidth, 0);
        const report::TextStyle text = textStyle(9);
        band.add<report::Label>(
            boxMillimetres(0, 0.8, 60, 4.6), QStringLiteral("Kelvo - Sistemas Corporativos - RB"), text);
        band.add<report::Label>(boxMillimetres(138.377, 0.8, 152.7, 4.6), QStringLiteral("Emissão:"), text);
        auto* date = band.add<report::SystemVariable>(
            boxMillimetres(153.723, 0.8, 175, 4.6), report::SystemVariable::Kind::PrintDate, text);
        date->setDisplayFormat(QStringLiteral("DD/MM/YYYY"));
        band.add<report::Label>(boxMillimetres(178.859, 0.8, 186, 4.6), QStringLiteral("Pag.:"), text);
        band.add<report::SystemVariable>(boxMillimetres(186, 0.8, pageWidth, 4.6),
            report::SystemVariable::Kind::PageNumber, textStyle(9, Qt::AlignRight));
    }

    std::unique_ptr<report::Report> m_report;
};

QString shortDate(double serverDateTime)
{
    // Only the day is kept; the time of day is dropped.
    return data::dateToText(backend::fromDayNumber(serverDateTime).date());
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(885, 560 + 37);

    ToolButton1 = ui::toolBarDivider(ToolBar1, QStringLiteral("ToolButton1"));
    B_Imprime = ui::toolBarButton(ToolBar1, QStringLiteral("B_Imprime"), QStyle::SP_FileIcon);
    addToToolBar(ToolButton1);
    addToToolBar(B_Imprime);
    connect(B_Imprime, &QToolButton::clicked, this,
        ui::guarded(this, &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick));

    Q_Inconsistencia = new db::Query(this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    Q_Inconsistencia->setDatabaseName(QStringLiteral("Data_Base"));
    // The description comes twice: whole as DESCRIPTION_ERRO's own column through T.*, for the
    // printed list, and cut to 250 characters as DESCRICAO, for the grid. The length declared for
    // DESCRICAO below has to agree with this cut.
    Q_Inconsistencia->setSQL({ QStringLiteral("SELECT T.*, SUBSTR(T.DESCRICAO_ERRO, 1, 250) DESCRICAO"),
        QStringLiteral("  FROM KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO T"),
        QStringLiteral(" ORDER BY T.DATA, T.ESPECIE") });
    Q_Inconsistencia->declareField(QStringLiteral("DATA"), db::FieldType::Date);
    Q_Inconsistencia->declareField(QStringLiteral("DESCRICAO"), db::FieldType::String, {}, 250);
    DS_Inconsistencia = new db::DataSource(this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));
    DS_Inconsistencia->setReadOnly(true);
    DS_Inconsistencia->setDataSet(Q_Inconsistencia);

    createGrid();
    // Connected before FormCreate opens the query, so that a reset signalled by that first opening
    // already reaches showRows.
    connect(DS_Inconsistencia, &QAbstractItemModel::modelReset, this,
        &TF_ProcessarContabilizacaoInconsistencia::showRows);

    // The report is built on this pipeline, and the pipeline on the query, so both are kept in the
    // window rather than in local variables.
    m_pipeline = std::make_unique<report::QueryPipeline>(*Q_Inconsistencia);
    RelatorioDesign design(*m_pipeline);
    // The pointers are taken from the design object, which ends with this constructor; the labels
    // themselves live on in the report that m_relatorio receives.
    pplbEmpresa = design.empresa;
    pplbPeriodo = design.periodo;
    m_relatorio = design.take();

    // This already calls showRows although the query is still closed; the Active checks there make
    // it leave the columns alone and show a total of 0.
    retranslateUi();
    // This is the class's own FormCreate, run in addition to the base class's, which the base
    // constructor has already called. It comes last because opening the query can reach the grid
    // and the footer.
    FormCreate();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia()
{
    // The dataset goes with the window's children, once the window is only a QWidget: the reset
    // its data source then signals must not reach this window's slots.
    disconnect(DS_Inconsistencia, nullptr, this, nullptr);
}

void TF_ProcessarContabilizacaoInconsistencia::createGrid()
{
    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(DS_Inconsistencia);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->verticalHeader()->hide();
    cxGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    formLayout()->addWidget(cxGrid1, 1);

    cxGrid1DBTableView1Footer = new QLabel(this);
    cxGrid1DBTableView1Footer->setObjectName(QStringLiteral("cxGrid1DBTableView1Footer"));
    formLayout()->addWidget(cxGrid1DBTableView1Footer);
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    // Company and period are read once, when the window is created, and each printing reuses them.
    sEmpresaContabil = GetNomeEmpresa(GetEmpresaPadrao().toDouble());
    // The server's clock is read twice, as the period runs from its day to its day.
    const QString from = shortDate(GetDataHoraServidor());
    // The two halves can differ only when the server's day changes between the two calls.
    sPeriodoContabil = from + QStringLiteral(" a ") + shortDate(GetDataHoraServidor());
    Q_Inconsistencia->Open();
}

void TF_ProcessarContabilizacaoInconsistencia::showRows()
{
    // The grid shows the fields it lists, with their captions and widths; the full description
    // is for the printed list only.
    static const int widths[] = { 76, 74, 69, 126, 146 };
    // The captions, the field names and the widths are matched by position, so a change to one
    // list has to be made at the same place in the others.
    const QStringList captions { tr("Empresa"), tr("Data"), tr("Chave"), tr("Espécie"), tr("Documento"),
        tr("Descrição") };
    const QStringList shown { QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("DATA"),
        QStringLiteral("CHAVE"), QStringLiteral("ESPECIE"), QStringLiteral("DOCUMENTO"),
        QStringLiteral("DESCRICAO") };
    // Active is tested before FieldCount, so a closed query is not asked for its fields.
    for (int column = 0; Q_Inconsistencia->Active() && column < Q_Inconsistencia->FieldCount(); ++column) {
        db::Field& field = Q_Inconsistencia->Fields(column);
        // The comparison ignores the case of the query's names. A field that is not listed gives
        // -1 and its column is hidden, as happens to DESCRICAO_ERRO.
        const qsizetype index = shown.indexOf(field.FieldName().toUpper());
        cxGrid1->setColumnHidden(column, index < 0);
        if (index < 0)
            continue;
        field.setDisplayLabel(captions.at(index));
        // There are five widths for six fields: the description, at index 5, gets none, and as the
        // select's last column it is stretched over the remaining room.
        if (index < qsizetype(std::size(widths)))
            cxGrid1->setColumnWidth(column, widths[index]);
    }
    const int rows = Q_Inconsistencia->Active() ? Q_Inconsistencia->RecordCount() : 0;
    // QLocale groups the digits in the user's manner, so 1234 rows may read "1,234" or "1.234".
    cxGrid1DBTableView1Footer->setText(QStringLiteral("Total:") + QLocale().toString(rows));
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    pplbEmpresa->setText(sEmpresaContabil);
    pplbPeriodo->setText(sPeriodoContabil);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    // The labels must be filled before the document is generated, or it would carry their earlier
    // texts.
    RelatorioBeforePrint();
    report::Document document;
    report::generateDocument(*m_relatorio, document);
    QString error;
    // A false result without an error text ends quietly; only a failure that brings a text is
    // thrown, and it leaves through the guarded wrapper set up in the constructor.
    if (!report::printDocument(document, this, &error) && !error.isEmpty())
        throw db::Error(error);
}

void TF_ProcessarContabilizacaoInconsistencia::changeEvent(QEvent* event)
{
    TF_Single_Form5::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void TF_ProcessarContabilizacaoInconsistencia::retranslateUi()
{
    setWindowTitle(tr("Inconsistências Contábeis"));
    B_Imprime->setText(tr("&Imprime"));
    B_Imprime->setToolTip(tr("Imprimir o relatório"));
    // The grid's captions are translated inside showRows, so it has to run again for them to
    // follow the language.
    showRows();
}
