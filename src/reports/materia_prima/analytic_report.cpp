/*
 * Draws the analytic report once, in the constructor, as a fixed set of bands over the dataset of
 * AnalyticData, and then reuses that layout for each run. Rows reach the detail band through
 * m_ppAnalitico. The totals are mostly fields that the dataset has already computed on its rows,
 * so the layout does little arithmetic of its own. The filter texts in the page header are plain
 * labels that know nothing of the query: a caller opens the data with a filter, builds captions
 * from that same filter and hands them to setCaptions before output. The logo is fetched only when
 * the header is about to print.
 */
#include "reports/materia_prima/analytic_report.h"

#include "data/U_KELVO.h"
#include "db/value_text.h"
#include "report/report_design.h"
#include "reports/materia_prima/analytic_data.h"
#include "reports/materia_prima/code_filters.h"
#include "reports/materia_prima/layout_units.h"

#include <vector>

namespace reports {

namespace {

using report::Band;
using report::boxMillimetres;
using report::Calculation;
using report::DataField;
using report::Label;
using report::SystemVariable;
using report::TextStyle;
using report::textStyle;

// In each format the part after the semicolon is for negative values, so -1234.5 as money keeps
// its minus sign and two decimals. The totals tables hold pointers to these strings, so they must
// stay at namespace scope.
const QString integer = QStringLiteral("#,0;-#,0");
const QString money = QStringLiteral("#,0.00;-#,0.00");
const QString weight = QStringLiteral("#,0.000;-#,0.000");

// A column: its heading in the page header (a left-aligned one runs from its left edge) and its
// field in the detail band.
struct AnalyticColumn {
    const char16_t* heading; // none when null
    double headingLeft;
    double headingRight; // left-aligned from headingLeft when 0
    bool headingBold;
    const char16_t* field;
    double left;
    double right;
    // Handed to the field whatever the numeric flag says: CODIGO_FORNECEDOR is numeric with an
    // empty format.
    QString format; // text when empty and not numeric
    // Decides only the alignment in the detail band: right when true, left when false.
    bool numeric;
};

// The table is built on the first call and shared afterwards. NOME_FORNECEDOR has no heading of
// its own because "Fornecedor" stands over both the code and the name beside it.
const std::vector<AnalyticColumn>& columns()
{
    static const std::vector<AnalyticColumn> table {
        { u"Data", 7.1, 11.6, true, u"DATA", 0.3, 11.6, QStringLiteral("DD/MM/YYYY"), false },
        { u"Fornecedor", 14.3, 0, true, u"CODIGO_FORNECEDOR", 13.0, 19.3, QString(), true },
        { nullptr, 0, 0, true, u"NOME_FORNECEDOR", 20.1, 42.6, QString(), false },
        { u"Município", 44.3, 0, true, u"CIDADE_FORNECEDOR", 44.3, 63.7, QString(), false },
        { u"UF", 63.4, 0, true, u"UF_FORNECEDOR", 63.4, 66.8, QString(), false },
        { u"Rastr.", 67.9, 0, true, u"RASTREADO", 67.9, 72.9, QString(), false },
        { u"Qtde", 74.0, 79.3, true, u"QTDE_NOTA", 74.0, 79.4, integer, true },
        { u"Peso", 91.5, 97.3, true, u"PESO_NOTA", 80.9, 97.2, weight, true },
        { u"Descrição", 98.6, 0, true, u"DESCRICAO_PRODUTO", 98.3, 119.7, QString(), false },
        { u"Preço", 126.4, 0, true, u"VALOR_UNITARIO", 121.1, 132.2, money, true },
        { u"Prazo", 133.0, 138.8, true, u"PRAZO_MEDIO", 133.0, 138.8, integer, true },
        { u"@ / Cab", 140.9, 148.6, true, u"ARROBA_CABECA", 139.9, 148.6, money, true },
        { u"Valor", 157.1, 167.4, true, u"VALOR_COMPRA_BRUTO", 149.1, 168.3, money, true },
        { u"ICMS", 169.7, 176.0, true, u"VALOR_ICMS", 169.7, 176.0, money, true },
        { u"Km", 180.0, 0, false, u"KM_NEGOCIADO", 177.6, 183.2, integer, true },
        { u"Vlr Frete", 185.8, 0, false, u"VALOR_FRETE", 184.5, 193.8, money, true },
        { u"Assessor", 196.1, 0, false, u"ASSESSOR", 196.1, 207.2, QString(), false },
        { u"Comissão", 210.8, 0, false, u"COMISSAO", 208.6, 219.8, money, true },
        { u"Custo Total", 230.7, 0, false, u"TOTAL", 222.7, 241.0, money, true },
        { u"Cabeça", 251.6, 0, false, u"VALOR_CABECA", 243.0, 258.3, money, true },
        { u"@", 266.6, 0, false, u"VALOR_ARROBA", 259.8, 269.1, money, true },
        { u"KG", 274.6, 0, false, u"VALOR_KG", 270.1, 277.5, money, true },
    };
    return table;
}

// A total of a group or of the report: the dataset's field, or the mean of the rows' term.
struct Total {
    const char16_t* field; // the stem before "_TOTAL_SEXO" or "_TOTAL_GERAL"; null: the term's mean
    double left;
    double right;
    // Not owned; it has to point to a string that outlives the static tables.
    const QString* format;
    bool bold;
};

// The boxes follow the detail columns so that figures line up: VALOR_COMPRA_BRUTO spans 149.1 to
// 168.3 in both places. When a detail column moves, move its entry here and in reportTotals too.
const std::vector<Total>& groupTotals()
{
    static const std::vector<Total> table {
        { u"QUANTIDADE", 66.7, 79.6, &integer, true },
        { u"PESO", 81.2, 97.5, &weight, true },
        { nullptr, 133.0, 138.8, &integer, false },
        { u"ARROBA_CABECA", 139.9, 148.6, &money, true },
        { u"VALOR_COMPRA_BRUTO", 149.1, 168.3, &money, true },
        { u"VALOR_ICMS", 169.7, 176.0, &money, false },
        { u"VALOR_FRETE", 182.1, 193.8, &money, true },
        { u"COMISSAO", 208.6, 219.8, &money, true },
        { u"TOTAL", 222.7, 241.0, &money, true },
        { u"MEDIA_VALOR_CABECA", 243.0, 258.3, &money, true },
        { u"MEDIA_VALOR_ARROBA", 259.8, 269.1, &money, true },
        { u"MEDIA_VALOR_KG", 270.1, 277.5, &money, true },
    };
    return table;
}

// The overall totals: no "@ / Cab", and a few boxes of their own.
const std::vector<Total>& reportTotals()
{
    static const std::vector<Total> table {
        { u"QUANTIDADE", 66.7, 79.6, &integer, true },
        { u"PESO", 80.9, 97.4, &weight, true },
        { nullptr, 133.0, 138.8, &integer, false },
        { u"VALOR_COMPRA_BRUTO", 149.1, 168.3, &money, true },
        { u"VALOR_ICMS", 169.7, 176.0, &money, false },
        { u"VALOR_FRETE", 182.1, 193.8, &money, true },
        { u"COMISSAO", 208.6, 219.8, &money, true },
        { u"TOTAL", 220.6, 240.8, &money, true },
        { u"MEDIA_VALOR_CABECA", 242.4, 258.5, &money, true },
        { u"MEDIA_VALOR_ARROBA", 259.3, 269.1, &money, true },
        { u"MEDIA_VALOR_KG", 270.1, 277.5, &money, true },
    };
    return table;
}

// TOTALS at TOP in BAND, each field with SUFFIX; the term's mean restarts with GROUP when given.
void addTotals(Band& band, const std::vector<Total>& totals, const QString& suffix, double top,
    const report::Group* group)
{
    // Each row carries the complete totals of its own sex and of the whole report, so a footer can
    // read them from a row without adding anything up.
    for (const Total& total : totals) {
        const QRectF box = textBox(total.left, top, total.right, 6);
        const TextStyle style = textStyle(6, Qt::AlignRight, total.bold);
        // The mean is the exception, worked out by the report from the rows as they pass. It is
        // not weighted by heads or value: terms of 20, 30 and 40 give 30, however large each
        // purchase is.
        if (!total.field) {
            auto* mean = band.add<Calculation>(
                box, QStringLiteral("PRAZO_MEDIO"), Calculation::Function::Mean, style, *total.format);
            // A null group, as the summary passes, lets the mean run over the whole report instead
            // of restarting.
            mean->setResetGroup(group);
            continue;
        }
        // The stem and suffix must together spell a dataset field, as "PESO" and "_TOTAL_SEXO"
        // make PESO_TOTAL_SEXO.
        band.add<DataField>(box, QString::fromUtf16(total.field) + suffix, style, *total.format);
    }
}

} // namespace

// The layout reads DATA's query on every run, so DATA has to outlive it. The window declares its
// AnalyticData before its AnalyticReport, and members are destroyed in reverse order, so the
// report goes first.
AnalyticReport::AnalyticReport(AnalyticData& data)
    : m_ppAnalitico(data.Q_Analitico())
    , m_RB_Analitico(std::make_unique<report::Report>(&m_ppAnalitico))
{
    report::Report& report = *m_RB_Analitico;
    report.setPageSetup(report::PageSetup::a4Landscape());
    report.setDocumentName(QStringLiteral("Report"));
    report.setCachePages(false);
    report.setShowThumbnails(true);

    Band& header = report.pageHeader();
    header.setHeight(55.3);
    // The callback captures this, which ties it to the address of this object; the report that
    // holds it is owned by the same object.
    header.setBeforePrint([this](const report::Record&) { ppHeaderBand2BeforePrint(); });
    ppImage1 = header.add<report::Image>(boxMillimetres(0.8, 0.8, 48.9, 0.8 + 16.4));
    // With stretching on and the aspect ratio released, a logo of any shape fills the whole box of
    // 48.1 by 16.4.
    ppImage1->setStretch(true);
    ppImage1->setKeepAspectRatio(false);
    header.add<Label>(textBox(169.1, 10.3, 279.7, 16),
        QStringLiteral("Relatório Analítico (Abate / Matéria Prima)"), textStyle(16, Qt::AlignLeft, true));
    header.addHorizontalLine(0.0, 279.7, 18.3);
    const TextStyle caption = textStyle(8, Qt::AlignRight, false, true);
    const TextStyle captionLeft = textStyle(8, Qt::AlignLeft, false, true);
    // Each entry pairs a fixed caption with the address of the member that will point to its value
    // label. Right-aligned captions end at 21.2, just before their values start at 22.0.
    const struct {
        const char16_t* text;
        double captionLeft;
        double captionRight;
        bool rightAligned;
        double valueLeft;
        double valueRight;
        double top;
        report::Label** value;
    } filters[] = {
        { u"Empresa:", 8.2, 21.2, true, 22.0, 160.9, 20.9, &ppEmpresa },
        { u"Período:", 9.8, 21.2, true, 22.0, 100.8, 25.1, &ppPeriodo },
        { u"Fornecedor:", 4.8, 21.2, true, 22.0, 100.8, 28.8, &ppFornecedor },
        { u"Município:", 117.5, 131.2, false, 131.8, 192.9, 28.8, &ppMunicipio },
        { u"UF:", 201.9, 206.9, false, 207.4, 219.1, 28.8, &ppUF },
        { u"Espécie:", 9.5, 21.2, true, 22.0, 100.8, 33.1, &ppEspecie },
        { u"Produto:", 9.5, 21.2, true, 22.0, 100.8, 37.8, &ppProdutos },
    };
    // The value labels start empty, and storing them through filter.value is what lets setCaptions
    // reach them later. An entry left out here would leave its member without a label.
    for (const auto& filter : filters) {
        header.add<Label>(textBox(filter.captionLeft, filter.top, filter.captionRight, 8),
            QString::fromUtf16(filter.text), filter.rightAligned ? caption : captionLeft);
        *filter.value = header.add<Label>(
            textBox(filter.valueLeft, filter.top, filter.valueRight, 8), QString(), captionLeft);
    }
    TextStyle code = textStyle(8, Qt::AlignLeft, true);
    code.background = QColor(192, 192, 192);
    header.add<Label>(boxMillimetres(269.1, 40.2, 279.7, 40.2 + 3.7), QStringLiteral("ABT010"), code);
    header.addHorizontalLine(0.0, 279.7, 43.9);
    header.add<Label>(
        textBox(178.4, 47.6, 194.0, 8), QStringLiteral("Frete"), textStyle(8, Qt::AlignHCenter));
    header.add<Label>(
        textBox(195.3, 47.6, 219.8, 8), QStringLiteral("Comissão"), textStyle(8, Qt::AlignHCenter));
    header.add<Label>(
        textBox(221.8, 47.6, 278.6, 8), QStringLiteral("Custo"), textStyle(8, Qt::AlignHCenter));
    header.addHorizontalLine(178.5, 279.4, 47.6);
    // These lines close the boxes around the cost headings: 178.5 to 194.3 for "Frete", on to
    // 220.6 for "Comissão" and on to 279.1 for "Custo". They must move together with the columns
    // beneath them.
    for (double x : { 178.5, 194.3, 220.6, 279.1 })
        header.addVerticalLine(x, 47.9, 54.8);
    header.addHorizontalLine(0.0, 279.4, 51.3);
    header.addHorizontalLine(0.0, 279.4, 54.8);

    Band& detail = report.detail();
    detail.setHeight(2.9);
    // One pass places both the heading, in the page header, and the field, in the detail band, so
    // a new column needs only a table entry.
    for (const AnalyticColumn& column : columns()) {
        if (column.heading) {
            // A right edge of 0 marks a left-aligned heading, which gets a box 20 wide:
            // "Município" runs from 44.3 to 64.3. The box may reach over its neighbours, as only
            // the text shows.
            const bool right = column.headingRight > 0;
            header.add<Label>(
                textBox(column.headingLeft, 51.6, right ? column.headingRight : column.headingLeft + 20, 6),
                QString::fromUtf16(column.heading),
                textStyle(6, right ? Qt::AlignRight : Qt::AlignLeft, column.headingBold));
        }
        detail.add<DataField>(textBox(column.left, 0, column.right, 6), QString::fromUtf16(column.field),
            textStyle(6, column.numeric ? Qt::AlignRight : Qt::AlignLeft), column.format);
    }

    // Grouping relies on the rows of one sex arriving together. If they were scattered, a sex
    // would get several footers, each showing its full total, since the totals are computed per
    // sex and not per run of rows.
    report::Group& sex = report.addGroup(QStringLiteral("SEXO"));
    sex.setReprintHeaderOnEveryPage(true);
    sex.header().setHeight(7.4);
    sex.header().add<DataField>(
        textBox(2.9, 2.4, 98.4, 8), QStringLiteral("QUEBRA"), textStyle(8, Qt::AlignLeft, true, true));
    sex.header().addHorizontalLine(0.0, 279.7, 7.4);
    sex.footer().setHeight(3.7);
    sex.footer().addHorizontalLine(0.0, 279.7, 0.3);
    // Passing the group makes the mean term start afresh for each sex.
    addTotals(sex.footer(), groupTotals(), QStringLiteral("_TOTAL_SEXO"), 0.5, &sex);

    Band& summary = report.summary();
    summary.setHeight(6.3);
    summary.addHorizontalLine(0.0, 279.7, 2.4);
    summary.add<Label>(
        textBox(0.0, 2.6, 12.0, 8), QStringLiteral("Total"), textStyle(8, Qt::AlignLeft, true));
    // The suffix switches to the overall fields, and without a group the mean covers all rows.
    addTotals(summary, reportTotals(), QStringLiteral("_TOTAL_GERAL"), 2.6, nullptr);
    summary.addHorizontalLine(0.3, 279.9, 6.3);

    Band& footer = report.pageFooter();
    footer.setHeight(5.8);
    footer.addHorizontalLine(0.0, 279.7, 0.0);
    TextStyle maker = textStyle(9);
    maker.font.family = QStringLiteral("Verdana");
    footer.add<Label>(textBox(0.0, 1.6, 56.5, 9), QStringLiteral("QUELMIRO - Sistemas Corporativos"), maker);
    // The user's name takes the room it needs, up to the caption of the date.
    footer.add<DataField>(textBox(74.6, 1.6, 159.0, 8), QStringLiteral("P_USUARIO"), textStyle(8));
    footer.add<Label>(textBox(159.8, 1.3, 174.4, 10), QStringLiteral("Emissão:"), textStyle(10));
    footer.add<SystemVariable>(
        textBox(176.5, 1.3, 193.4, 10), SystemVariable::Kind::PrintDate, textStyle(10));
    auto* time = footer.add<SystemVariable>(
        textBox(195.8, 1.3, 208.5, 10), SystemVariable::Kind::PrintTime, textStyle(10));
    time->setDisplayFormat(QStringLiteral("HH:MM"));
    footer.add<Label>(textBox(260.1, 1.1, 268.3, 10), QStringLiteral("Pag.:"), textStyle(10));
    footer.add<SystemVariable>(
        textBox(269.6, 1.1, 277.8, 10), SystemVariable::Kind::PageNumber, textStyle(10, Qt::AlignRight));
}

AnalyticReport::~AnalyticReport() = default;

// Replaces all seven texts, so an empty caption clears what the previous run left. Skipping this
// call before a run would print the old filter over new data.
void AnalyticReport::setCaptions(const AnalyticCaptions& captions)
{
    ppEmpresa->setText(captions.empresa);
    ppPeriodo->setText(captions.periodo);
    ppFornecedor->setText(captions.fornecedor);
    ppEspecie->setText(captions.especie);
    ppMunicipio->setText(captions.municipio);
    ppUF->setText(captions.uf);
    ppProdutos->setText(captions.produtos);
}

// The pattern is fixed and does not follow the locale; a day or month below 10 gets a leading
// zero. An invalid date contributes an empty string, leaving only the " a " between the two.
QString AnalyticCaptions::periodOf(QDate dataInicial, QDate dataFinal)
{
    const QString format = QStringLiteral("dd/MM/yyyy");
    return dataInicial.toString(format) + QStringLiteral(" a ") + dataFinal.toString(format);
}

// Code 0 stands for all products, so there is no number to show and the name appears alone. Code
// 12 with the name "Boi" gives "12 - Boi".
QString AnalyticCaptions::productsOf(double codigoProduto, const QString& name)
{
    if (codigoProduto <= 0)
        return name;
    return db::floatToString(codigoProduto) + QStringLiteral(" - ") + name;
}

// Takes the same filter that AnalyticData::open binds, which keeps the printed header in step with
// the rows.
AnalyticCaptions AnalyticCaptions::lookedUp(const AnalyticFilter& filter)
{
    AnalyticCaptions captions;
    captions.empresa = companyCaption(filter.codigoEmpresa);
    captions.periodo = periodOf(filter.dataInicial, filter.dataFinal);
    captions.fornecedor = nameOf(fornecedorFilter, filter.codigoFornecedor);
    captions.especie = nameOf(especieFilter, filter.idEspecieGado);
    captions.municipio = nameOf(municipioFilter, filter.cidade);
    // "E" is the filter's mark for every state, not a state to print, and is matched in either
    // case. Another value, such as "SP", is shown as it is.
    captions.uf = filter.uf.compare(u"E", Qt::CaseInsensitive) == 0 ? QStringLiteral("<Todos>") : filter.uf;
    captions.produtos = productsOf(filter.codigoProduto, nameOf(produtoFilter, filter.codigoProduto));
    return captions;
}

void AnalyticReport::ppHeaderBand2BeforePrint()
{
    // Without a logo an empty image is set, so one from an earlier print does not linger.
    ppImage1->setImage(GetLogotipoEmpresa().value_or(QImage()));
}

} // namespace reports
