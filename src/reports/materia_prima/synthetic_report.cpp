/*
 * Builds the printed design once, in the constructor, and leaves only the visibility of the
 * sections to be decided at print time. The main report walks Q_Relatorio; the slaughter and
 * purchases tables are subreports in its company group's header, and the payment-term table is one
 * in its summary, each with a pipeline of its own. A table is described by a list of TableColumn,
 * from which its headings, detail fields and sums are all made. The design keeps a reference to
 * SyntheticData, which therefore has to outlive it.
 */
#include "reports/materia_prima/synthetic_report.h"

#include "db/query.h"
#include "report/report_design.h"
#include "reports/materia_prima/layout_units.h"
#include "reports/materia_prima/synthetic_data.h"

#include <vector>

namespace reports {

namespace {

using report::Band;
using report::boxMillimetres;
using report::Calculation;
using report::DataField;
using report::Label;
using report::Region;
using report::Report;
using report::Shape;
using report::SystemVariable;
using report::TextStyle;
using report::textStyle;

TextStyle whiteCaption()
{
    TextStyle style = textStyle(10, Qt::AlignLeft, true);
    style.font.color = Qt::white;
    return style;
}

// A black bar with a white caption, as the section titles are drawn.
Shape* addBar(report::ElementList& list, const QRectF& bar, double captionLeft, double captionTop,
    const QString& caption, Label** captionLabel = nullptr)
{
    auto* shape = list.add<Shape>(bar, Shape::Kind::Rectangle, report::PenStyle {}, QColor(Qt::black));
    // The caption's position counts from the same origin as the bar, not from the bar's corner: in
    // paymentTermTable the bar starts at 3.4 and the caption at 4.2, which puts it 0.8 below the
    // bar's top.
    auto* label = list.add<Label>(textBox(captionLeft, captionTop, bar.right(), 10), caption, whiteCaption());
    // Needed only by a caller that hides the bar later, since the returned shape does not take its
    // caption along.
    if (captionLabel)
        *captionLabel = label;
    return shape;
}

void addVerticalRules(Band& band, const std::vector<double>& xs, double top, double bottom)
{
    for (double x : xs)
        band.addVerticalLine(x, top, bottom);
}

// A column of a table: its heading, the field under it, and whether the table sums it.
struct TableColumn {
    const char16_t* heading; // none when null
    // The heading has a box apart from the field's, because the two need not line up: Peso Vivo is
    // centred in 58.7 to 68.5 over a field that runs from 56.6 to 71.2.
    double headingLeft;
    double headingRight;
    Qt::Alignment headingAlignment;
    const char16_t* field;
    double left;
    double right;
    const char16_t* format; // a text column when null; as stored when empty
    // Rows are filled by position, and the defaults from here on let a row stop early. A row that
    // sets headingTop therefore has to spell out both flags before it.
    bool summed = false;
    bool headingBold = false;
    double headingTop = -1; // the table's heading line when negative
};

Qt::Alignment fieldAlignment(const TableColumn& column)
{
    // The test is for null, not for empty text: CODIGO_PRODUTO has an empty format and is still
    // set to the right, as a number.
    return column.format ? Qt::AlignRight : Qt::AlignLeft;
}

// Null and empty formats both come out as empty text, so the result cannot tell a text column from
// a number shown as stored; fieldAlignment looks at the column itself for that.
QString formatOf(const TableColumn& column)
{
    return column.format ? QString::fromUtf16(column.format) : QString();
}

// A table's headings at TOP in POINT_SIZE, bold where BOLD or the column asks.
void addHeadings(Band& band, const std::vector<TableColumn>& columns, double top, double pointSize, bool bold)
{
    for (const TableColumn& column : columns) {
        // A field can share its neighbour's heading: in the purchases, Produto stands over the
        // code and the description beside it has none.
        if (!column.heading)
            continue;
        // Zero is a usable position, so a negative value marks the absence of one. In the
        // slaughter table the common line is 9.5, while Total and the three unit prices after it
        // ask for 9.8.
        const double headingTop = column.headingTop < 0 ? top : column.headingTop;
        band.add<Label>(textBox(column.headingLeft, headingTop, column.headingRight, pointSize),
            QString::fromUtf16(column.heading),
            textStyle(pointSize, column.headingAlignment, bold || column.headingBold));
    }
}

// The fields of a detail row, 6 pt, in column order; numbers blank when zero where asked.
std::vector<DataField*> addFields(Band& band, const std::vector<TableColumn>& columns, bool blankWhenZero)
{
    std::vector<DataField*> fields;
    for (const TableColumn& column : columns) {
        auto* field = band.add<DataField>(textBox(column.left, 0, column.right, 6),
            QString::fromUtf16(column.field), textStyle(6, fieldAlignment(column)), formatOf(column));
        // Blanking needs a format that is not empty, so text columns and numbers shown as stored
        // are left out: a product code of 0 would still print.
        field->setBlankWhenZero(blankWhenZero && !formatOf(column).isEmpty());
        fields.push_back(field);
    }
    return fields;
}

// The detail band of HEIGHT: the row's fields (see addFields) and the column RULES through it.
std::vector<DataField*> addDetail(Report& table, double height, const std::vector<TableColumn>& columns,
    const std::vector<double>& rules, bool blankWhenZero)
{
    Band& detail = table.detail();
    detail.setHeight(height);
    // The rules span the band's full height, so those of consecutive rows join into one unbroken
    // line.
    addVerticalRules(detail, rules, 0, height);
    return addFields(detail, columns, blankWhenZero);
}

// The sums of the summed columns at TOP, 6 pt bold, restarting with GROUP when one is given.
void addSums(
    Band& band, const std::vector<TableColumn>& columns, double top, const report::Group* group = nullptr)
{
    for (const TableColumn& column : columns) {
        if (!column.summed)
            continue;
        // The sum takes over the left and right edges and the format of the detail field, which
        // keeps it aligned under the figures it adds up.
        auto* sum = band.add<Calculation>(textBox(column.left, top, column.right, 6),
            QString::fromUtf16(column.field), Calculation::Function::Sum, textStyle(6, Qt::AlignRight, true),
            formatOf(column));
        sum->setResetGroup(group);
    }
}

// The slaughter by sex and kind, with sums by sex and for all.
std::unique_ptr<Report> slaughterTable(report::DataPipeline& ppAbate)
{
    // Head count, the two weights and the total value are summed. The figures per head, per arroba
    // and per kilo are quotients worked out for each row, and adding those of several rows would
    // give no average.
    const std::vector<TableColumn> columns {
        { u"Sexo", 6.1, 10.8, Qt::AlignRight, u"TIPO_SEXO", 1.9, 16.1, nullptr },
        { u"Espécie", 26.2, 33.6, Qt::AlignRight, u"DESCRICAO_GENERO", 19.6, 36.5, nullptr },
        { u"Cabeças", 44.7, 53.4, Qt::AlignRight, u"CABECAS", 44.7, 53.4, u"#,0;-#,0", true },
        { u"Peso Vivo", 58.7, 68.5, Qt::AlignHCenter, u"PESO_VIVO", 56.6, 71.2, u"#,0.000;-#,0.000", true },
        { u"Peso Morto", 74.6, 86.3, Qt::AlignRight, u"PESO_MORTO", 72.8, 88.4, u"#,0.000;-#,0.000", true },
        { u"Quebra / Rend.", 90.5, 105.6, Qt::AlignRight, u"QUEBRA_RENDIMENTO", 95.8, 105.6,
            u"#,0.000;-#,0.000" },
        { u"Kg / Cabeça", 108.0, 120.1, Qt::AlignRight, u"PESO_CABECA", 109.8, 120.1, u"#,0.000;-#,0.000" },
        { u"@ / Cabeça", 122.2, 133.1, Qt::AlignRight, u"ARROBA_CABECA", 127.0, 133.1, u"#,0.00;-#,0.00" },
        { u"Total", 144.2, 149.0, Qt::AlignRight, u"VALOR_TOTAL", 134.7, 157.7, u"#,0.00;-#,0.00", true,
            false, 9.8 },
        { u" / Cab", 163.0, 168.5, Qt::AlignRight, u"VALOR_CABECA", 159.5, 170.9, u"#,0.00;-#,0.00", false,
            false, 9.8 },
        { u" / @", 175.4, 179.1, Qt::AlignHCenter, u"VALOR_ARROBA", 172.2, 181.8, u"#,0.00;-#,0.00", false,
            false, 9.8 },
        { u" / KG", 186.0, 190.8, Qt::AlignRight, u"VALOR_PESO", 183.1, 192.9, u"#,0.00;-#,0.00", false,
            false, 9.8 },
    };
    // One list serves the title, the detail and the sex footer, so that the lines meet from band
    // to band. Each position has to stay clear of the columns beside it: 17.2 lies between a field
    // ending at 16.1 and one starting at 19.6.
    const std::vector<double> rules { 17.2, 42.6, 55.6, 71.7, 89.2, 106.4, 120.9, 133.9, 159.0, 171.7, 182.6,
        193.7 };

    auto table = std::make_unique<Report>(&ppAbate);
    Band& title = table->title();
    title.setHeight(13.0);
    title.add<Label>(
        textBox(135.5, 4.0, 192.4, 6), QStringLiteral("Valor Compra"), textStyle(6, Qt::AlignHCenter, true));
    // This box holds the Valor Compra caption over the four money columns: it starts at 133.9, the
    // rule to the left of Total, and its sides run down through the heading line.
    title.addHorizontalLine(133.9, 193.9, 2.4);
    title.addVerticalLine(133.9, 2.4, 13.0);
    title.addVerticalLine(193.7, 2.4, 13.0);
    title.addHorizontalLine(1.9, 193.9, 8.2);
    title.addHorizontalLine(1.9, 193.9, 12.7);
    addHeadings(title, columns, 9.5, 6, true);
    addVerticalRules(title, rules, 8.2, 13.0);

    // The group breaks when SEXO changes, which gives one footer per sex because Q_Abate is sorted
    // by SEXO before anything else. Another sort order would split a sex into several groups with
    // partial sums.
    report::Group& sex = table->addGroup(QStringLiteral("SEXO"));
    sex.setKeepTogether(true);
    sex.footer().setHeight(6.6);
    addSums(sex.footer(), columns, 0.3, &sex);
    addVerticalRules(sex.footer(), rules, 0, 6.9);

    // The caption of a sex (the first column) shows on its first row only.
    addDetail(*table, 3.2, columns, rules, false).front()->setSuppressRepeatedValues(true);

    Band& summary = table->summary();
    summary.setHeight(5.3);
    summary.add<Label>(
        textBox(1.3, 1.1, 13.0, 8), QStringLiteral("Bovinos"), textStyle(8, Qt::AlignRight, true));
    // Without a group the sums run over the whole table, both sexes together.
    addSums(summary, columns, 1.3);
    summary.addHorizontalLine(1.9, 193.9, 0);
    summary.addHorizontalLine(42.6, 193.9, 4.5);
    // Only the rules that border a summed column are kept, along with the table's right edge.
    // Those between columns without a sum, such as 106.4 and 120.9, are left out, so the total row
    // stays open there.
    addVerticalRules(summary, { 42.6, 55.6, 71.7, 89.2, 133.9, 159.0, 193.7 }, 0, 4.5);
    return table;
}

// The purchases by product, with their sums; zeros print as blank cells, zero sums as zero.
std::unique_ptr<Report> purchasesTable(report::DataPipeline& ppCompras)
{
    const std::vector<TableColumn> columns {
        { u"Produto", 2.4, 40.0, Qt::AlignLeft, u"CODIGO_PRODUTO", 2.4, 10.8, u"" },
        { nullptr, 0, 0, Qt::AlignLeft, u"DESCRICAO_PRODUTO", 11.4, 82.3, nullptr },
        { u"Quantidade", 86.3, 103.5, Qt::AlignLeft, u"QTDE_NOTA", 86.3, 103.5, u"#,0;-#,0", true },
        { u"Peso", 105.3, 122.5, Qt::AlignHCenter, u"PESO_NOTA", 105.3, 122.5, u"#,0.000;-#,0.000", true },
        { u"Valor Total", 125.1, 158.2, Qt::AlignHCenter, u"VALOR_NOTA", 125.4, 158.2, u"#,0.00;-#,0.00",
            true },
    };
    const std::vector<double> rules { 84.1, 104.5, 123.6, 159.5 };

    auto table = std::make_unique<Report>(&ppCompras);
    Band& title = table->title();
    title.setHeight(7.7);
    title.addHorizontalLine(2.4, 159.8, 3.2);
    title.addHorizontalLine(2.4, 194.5, 7.4);
    addHeadings(title, columns, 3.7, 8, false);
    addVerticalRules(title, rules, 3.4, 7.7);

    addDetail(*table, 3.4, columns, rules, true);

    Band& summary = table->summary();
    summary.setHeight(6.9);
    summary.add<Label>(
        textBox(2.4, 1.1, 20.0, 8), QStringLiteral("Total"), textStyle(8, Qt::AlignLeft, true));
    addSums(summary, columns, 0.8);
    summary.addHorizontalLine(2.4, 194.5, 0);
    // This line closes the row beneath the three sums only, from the rule before Quantidade to
    // just past the one after Valor Total.
    summary.addHorizontalLine(84.1, 159.8, 4.0);
    return table;
}

// The slaughter and purchase values by payment-term band, boxed, with their sums.
std::unique_ptr<Report> paymentTermTable(report::DataPipeline& ppResumo)
{
    // Percentages are summed here, unlike the quotients of the slaughter table, because the bands'
    // shares are made to add up: with two later bands at 33 each, the first one gets 34 and the
    // total reads 100. When the first band has no value nothing absorbs the rounding, and three
    // other equal bands total 99.
    const std::vector<TableColumn> columns {
        { u"Prazo Pagamento", 2.4, 60.0, Qt::AlignLeft, u"DESCRICAO", 2.4, 68.3, nullptr },
        { u"Valor", 87.6, 94.2, Qt::AlignRight, u"VALOR_ABATE", 79.9, 101.6, u"#,0.00;-#,0.00", true },
        { u"%", 104.0, 110.3, Qt::AlignRight, u"PERCENTUAL_ABATE", 104.0, 110.3, u"#,0;-#,0", true, true },
        { u"Valor", 124.6, 131.2, Qt::AlignRight, u"VALOR_COMPRA", 116.2, 139.4, u"#,0.00;-#,0.00", true },
        { u"%", 141.6, 147.9, Qt::AlignRight, u"PERCENTUAL_COMPRA", 141.6, 147.9, u"#,0;-#,0", true, true },
        { u"Valor", 162.5, 169.1, Qt::AlignRight, u"VALOR_RESUMO", 154.3, 177.0, u"#,0.00;-#,0.00", true },
        { u"%", 182.8, 185.5, Qt::AlignRight, u"PERCENTUAL_RESUMO", 179.1, 185.5, u"#,0;-#,0", true, true },
    };
    const std::vector<double> rules { 77.8, 103.5, 114.3, 141.0, 151.6, 178.6, 193.1 };
    // The outer edges of the box around the table. The title, detail and summary each draw their
    // own stretch, from the top of the black bar at 3.4 in the title down to the closing line at
    // 6.6 in the summary.
    const std::vector<double> sides { 0.0, 196.1 };

    auto table = std::make_unique<Report>(&ppResumo);
    Band& title = table->title();
    title.setHeight(17.2);
    addBar(title, boxMillimetres(0.3, 3.4, 196.1, 9.2), 2.6, 4.2,
        QStringLiteral("Resumo por Prazo de Pagamento"));
    title.add<Label>(textBox(92.6, 9.5, 100.3, 8), QStringLiteral("Abate"), textStyle(8, Qt::AlignHCenter));
    title.add<Label>(textBox(128.1, 9.5, 137.8, 8), QStringLiteral("Compra"), textStyle(8, Qt::AlignHCenter));
    title.add<Label>(textBox(168.9, 9.5, 174.8, 8), QStringLiteral("Total"), textStyle(8, Qt::AlignHCenter));
    title.addHorizontalLine(2.4, 193.1, 13.0);
    title.addHorizontalLine(2.4, 193.1, 16.9);
    addHeadings(title, columns, 13.5, 8, false);
    addVerticalRules(title, rules, 13.0, 17.2);
    addVerticalRules(title, sides, 3.4, 17.2);

    // One group per band row, kept together, printing nothing of its own.
    table->addGroup(QStringLiteral("ORDEM")).setKeepTogether(true);

    addDetail(*table, 3.2, columns, rules, false);
    addVerticalRules(table->detail(), sides, 0, 3.2);

    Band& summary = table->summary();
    summary.setHeight(7.9);
    summary.add<Label>(
        textBox(2.4, 1.3, 9.0, 8), QStringLiteral("Total"), textStyle(8, Qt::AlignRight, true));
    std::vector<TableColumn> totals = columns;
    // Works on a copy, so only the sum of PERCENTUAL_COMPRA moves about one unit to the right,
    // while its detail field stays put. The index follows the order of the list above: a column
    // inserted before this one would make the shift hit the wrong sum.
    totals[4].left = 142.6;
    totals[4].right = 149.0;
    addSums(summary, totals, 1.1);
    summary.addHorizontalLine(2.4, 193.4, 0);
    summary.addHorizontalLine(77.8, 193.4, 4.5);
    addVerticalRules(summary, rules, 0, 4.8);
    summary.addHorizontalLine(0.0, 196.1, 6.6);
    addVerticalRules(summary, sides, 0, 6.6);
    return table;
}

void addPageHeader(Band& header)
{
    header.setHeight(30.7);
    header.add<Label>(textBox(118.0, 8.7, 196.3, 14), QStringLiteral("Reporting Matéria-Prima"),
        textStyle(14, Qt::AlignRight, true));
    header.addHorizontalLine(0.3, 196.6, 15.6);
    const TextStyle caption = textStyle(8, Qt::AlignRight, false, true);
    const TextStyle value = textStyle(8, Qt::AlignLeft, false, true);
    header.add<Label>(textBox(1.2, 16.9, 13.0, 8), QStringLiteral("Empresa:"), caption);
    // P_EMPRESA, P_PERIODO and the footer's P_USUARIO are columns of Q_Relatorio, which delivers
    // them as finished text: company 0 arrives as "0 - Todas", and the period as two dates joined
    // by " a ".
    header.add<DataField>(textBox(14.3, 16.9, 95.0, 8), QStringLiteral("P_EMPRESA"), value);
    header.add<Label>(textBox(2.6, 21.2, 13.0, 8), QStringLiteral("Período:"), caption);
    header.add<DataField>(textBox(14.3, 21.2, 52.7, 8), QStringLiteral("P_PERIODO"), value);
    TextStyle code = textStyle(8, Qt::AlignLeft, true);
    code.background = QColor(192, 192, 192);
    // The grey background makes the label's box visible, so its bottom edge is given outright
    // instead of a point size, and it ends exactly on the rule at 30.2.
    header.add<Label>(boxMillimetres(186.0, 26.5, 196.6, 30.2), QStringLiteral("ABT010"), code);
    header.addHorizontalLine(0.3, 196.6, 30.2);
}

void addPageFooter(Band& footer)
{
    footer.setHeight(4.8);
    footer.addHorizontalLine(0.3, 196.6, 0.0);
    TextStyle maker = textStyle(8);
    maker.font.family = QStringLiteral("Verdana");
    footer.add<Label>(textBox(0.8, 0.8, 56.1, 8), QStringLiteral("QUELMIRO - Sistemas Corporativos"), maker);
    // The user's name takes the room it needs, up to the caption of the date.
    footer.add<DataField>(textBox(74.6, 0.8, 130.0, 8), QStringLiteral("P_USUARIO"), textStyle(8));
    footer.add<Label>(textBox(130.2, 0.8, 141.8, 8), QStringLiteral("Emissão:"), textStyle(8));
    auto* date = footer.add<SystemVariable>(
        textBox(146.8, 0.8, 160.9, 8), SystemVariable::Kind::PrintDate, textStyle(8));
    date->setDisplayFormat(QStringLiteral("DD/MM/YYYY"));
    auto* time = footer.add<SystemVariable>(
        textBox(165.6, 0.8, 172.8, 8), SystemVariable::Kind::PrintTime, textStyle(8));
    time->setDisplayFormat(QStringLiteral("HH:MM"));
    footer.add<SystemVariable>(
        textBox(185.5, 0.8, 196.6, 8), SystemVariable::Kind::PageNumberText, textStyle(8));
}

} // namespace

// The pipelines are declared ahead of m_RB_Relatorio in the class, so they exist when the reports
// take their addresses and are destroyed only after the reports are gone. Keep that order when
// adding members.
SyntheticReport::SyntheticReport(SyntheticData& data)
    : m_data(data)
    , m_ppBDEPipeline1(data.Q_Relatorio())
    , m_ppAbate(data.Q_Abate())
    , m_ppCompras(data.Q_Compras())
    , m_ppResumo(data.Q_ResumoPorPrazoPagamento())
    , m_RB_Relatorio(std::make_unique<Report>(&m_ppBDEPipeline1))
{
    Report& report = *m_RB_Relatorio;
    report.setPageSetup(report::PageSetup::a4Portrait());
    report.setDocumentName(QStringLiteral("Report"));
    report.setCachePages(true);
    report.setShowThumbnails(true);
    addPageHeader(report.pageHeader());
    addPageFooter(report.pageFooter());

    // Q_Relatorio selects a single row from DUAL, so this header prints for one group per run,
    // even when the run covers all companies. It can therefore carry both sections whole.
    report::Group& company = report.addGroup(QStringLiteral("P_EMPRESA"));
    Band& header = company.header();
    // The handler uses element pointers that are assigned further down, which works because it
    // runs only when the band prints. Capturing this holds because the class cannot be copied and
    // owns the report that keeps the handler.
    header.setBeforePrint([this](const report::Record&) { ppGroupHeaderBand1BeforePrint(); });

    // This region is not kept in a member and is not hidden with its section, which is why the bar
    // and its caption are remembered one by one.
    auto* titleBar = header.add<Region>(boxMillimetres(0.0, 0.0, 197.3, 6.6));
    m_ppShape2 = addBar(
        *titleBar, boxMillimetres(0.0, 0.8, 196.3, 6.6), 2.6, 1.9, QStringLiteral("Abate"), &m_abateCaption);

    m_ppRegion1 = header.add<Region>(boxMillimetres(0.0, 6.6, 196.3, 16.7), report::PenStyle {});
    m_ppRegion1->add<report::SubReport>(boxMillimetres(0.0, 1.1, 196.3, 10.1), slaughterTable(m_ppAbate));

    m_ppRegion3 = header.add<Region>(boxMillimetres(0.0, 20.7, 196.3, 38.2), report::PenStyle {});
    // The slaughter table grows with its rows, so the purchases follow the region above instead of
    // staying at 20.7, where a long table would run into them.
    m_ppRegion3->setShiftRelativeTo(m_ppRegion1);
    // Positions inside a region count from its own corner, so this bar starts at 0.0 although the
    // region stands at 20.7 in the band.
    addBar(*m_ppRegion3, boxMillimetres(0.0, 0.0, 196.3, 5.8), 2.6, 0.8, QStringLiteral("Compras"));
    m_ppRegion3->add<report::SubReport>(boxMillimetres(0.0, 6.6, 196.3, 17.5), purchasesTable(m_ppCompras));
    // The band ends where its content does.
    header.setHeight(38.2);

    // The payment-term table comes after the company group and reads Q_ResumoPorPrazoPagamento as
    // it stands, so MontarResumoPorPrazo() has to run before the report is generated.
    report.summary().setHeight(6.1);
    report.summary().add<report::SubReport>(
        boxMillimetres(0.0, 0.5, 197.3, 6.1), paymentTermTable(m_ppResumo));
}

// Defined here because unique_ptr needs the complete Report type to delete it, and the header only
// declares that type.
SyntheticReport::~SyntheticReport() = default;

void SyntheticReport::ppGroupHeaderBand1BeforePrint()
{
    // A dataset has no rows when it is open and empty.
    const auto hasNoRows = [](const db::Query& query) { return query.Active() && query.IsEmpty(); };
    // A dataset that is closed does not count as empty, so its section stays visible; only an open
    // one without rows hides it.
    const bool slaughter = !hasNoRows(m_data.Q_Abate());
    m_ppShape2->setVisible(slaughter);
    // The white caption goes with its bar: on a page it would not show, but a PDF would still
    // carry it as text.
    m_abateCaption->setVisible(slaughter);
    // Visibility is set to true as well as to false, so a section hidden in one run comes back in
    // the next one that has rows.
    m_ppRegion1->setVisible(slaughter);
    // The purchases bar and its caption lie inside this region, so hiding the region is enough and
    // they need no handling of their own.
    m_ppRegion3->setVisible(!hasNoRows(m_data.Q_Compras()));
}

} // namespace reports
