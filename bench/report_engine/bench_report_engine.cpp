// Renders a long landscape table through the report engine, to PDF and to the screen document,
// and draws the same cells with a bare QPdfWriter loop for comparison. Prints "name: value" lines.
//
// Usage: bench_report_engine [rows] [output folder]
// With BENCH_OWN_PDF_ONLY set it stops after the export through PdfWriter, for profiling.

#include "../bench_figures.h"
#include "report/data_pipeline.h"
#include "report/document.h"
#include "report/generator.h"
#include "report/pdf_output.h"
#include "report/report_design.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace report;
using bench::cpuSeconds;
using bench::peakMemoryMiB;
using bench::print;
using bench::resetPeakMemory;

namespace {

// Two fewer than the 24 fields of TablePipeline: SEXO and QUEBRA serve the group and its heading
// instead of a column. An initialiser too many in the columns table fails to compile, but one too
// few would leave a zeroed entry.
constexpr int columnCount = 22;

// A data set held column by column as a database client would hold it: numbers as doubles, texts
// as indexes into the few distinct values they take.
class TablePipeline : public DataPipeline {
public:
    explicit TablePipeline(int rows)
        : m_rows(rows)
    {
        // The position of a name here is the field number that value() switches on, so a change of
        // order has to be made in both places.
        m_names = { QStringLiteral("SEXO"), QStringLiteral("QUEBRA"), QStringLiteral("DATA"),
            QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("NOME_FORNECEDOR"),
            QStringLiteral("CIDADE_FORNECEDOR"), QStringLiteral("UF_FORNECEDOR"), QStringLiteral("RASTREADO"),
            QStringLiteral("QTDE_NOTA"), QStringLiteral("PESO_NOTA"), QStringLiteral("DESCRICAO_PRODUTO"),
            QStringLiteral("VALOR_UNITARIO"), QStringLiteral("PRAZO_MEDIO"), QStringLiteral("ARROBA_CABECA"),
            QStringLiteral("VALOR_COMPRA_BRUTO"), QStringLiteral("VALOR_ICMS"),
            QStringLiteral("KM_NEGOCIADO"), QStringLiteral("VALOR_FRETE"), QStringLiteral("ASSESSOR"),
            QStringLiteral("COMISSAO"), QStringLiteral("TOTAL"), QStringLiteral("VALOR_CABECA"),
            QStringLiteral("VALOR_ARROBA"), QStringLiteral("VALOR_KG") };
        // The 200 entries match the factor 200 used for texts[0] below. Cities repeat after 37
        // suppliers: index 37 is FORNECEDOR 38 LTDA in MUNICIPIO 1.
        for (int i = 0; i < 200; ++i) {
            m_suppliers.append(QStringLiteral("FORNECEDOR %1 LTDA").arg(i + 1));
            m_cities.append(QStringLiteral("MUNICIPIO %1").arg(i % 37 + 1));
        }
        m_states = { QStringLiteral("GO"), QStringLiteral("MT"), QStringLiteral("MS"), QStringLiteral("SP") };
        m_products = { QStringLiteral("BOI GORDO"), QStringLiteral("VACA GORDA"), QStringLiteral("NOVILHA"),
            QStringLiteral("SEBO"), QStringLiteral("COURO") };
        m_advisors = { QStringLiteral("JOAO"), QStringLiteral("MARIA"), QStringLiteral("PEDRO") };
        m_sexes = { QStringLiteral("F"), QStringLiteral("M"), QString() };
        m_breaks = { QStringLiteral("FÊMEAS ABATIDAS"), QStringLiteral("MACHOS ABATIDOS"),
            QStringLiteral("COMPRAS") };
        // Both arrays are flat, row after row, with 14 numbers and 4 text indexes to a row: number
        // 6 of row 2 is at 2 * 14 + 6 = 34. The strides 14 and 4 recur in the loop below and in
        // value() and must change together.
        m_numbers.assign(std::size_t(rows) * 14, 0.0);
        m_texts.assign(std::size_t(rows) * 4, 0);
        m_days.resize(std::size_t(rows));
        m_sex.resize(std::size_t(rows));
        quint32 seed = 12345;
        // A linear congruential generator that relies on unsigned wrap-around. It drops the low 8
        // bits and divides the other 24 by 2^24, so the result is at least 0 and below 1, and a
        // cast of random() * 200 stays within 0 to 199. The seed is fixed, so each run gets the
        // same rows; an added or moved call changes the values drawn after it.
        auto random = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return double(seed >> 8) / double(1 << 24);
        };
        for (int row = 0; row < rows; ++row) {
            // Ordered by sex, then date, as the analytic query delivers them.
            const int sex = row * 3 / rows;
            m_sex[std::size_t(row)] = quint8(sex);
            // Rounding down keeps this from going negative. With 100000 rows, row 33334 is the
            // first of sex 1: 33334 * 3 / 100000 = 1, and 33334 - 100000 / 3 = 1.
            const int rowInSex = row - sex * rows / 3;
            // Each date covers 120 rows and the dates start over with each sex: rowInSex 240 gives
            // 45294. At 100000 rows a sex spans 278 dates.
            m_days[std::size_t(row)] = 45292 + rowInSex / 120;
            double* numbers = &m_numbers[std::size_t(row) * 14];
            const double heads = std::floor(random() * 120 + 1);
            const double weight = heads * (400 + random() * 200);
            const double value = weight * (9 + random() * 3);
            // Drawn apart from the supplier's name in texts[0], so rows with the same name can
            // carry different codes, from 1000 to 90999.
            numbers[0] = std::floor(random() * 90000 + 1000); // supplier code
            numbers[1] = heads;
            numbers[2] = weight;
            numbers[3] = value / weight;
            numbers[4] = std::floor(random() * 60);
            // The remaining figures derive from one another. With 100 heads, weight 50000 and
            // value 500000, this is 33.33; a draw of 200 in numbers[8] makes numbers[9] 700, and
            // numbers[10] is 5000. The total in numbers[11] is then 505700, which gives 5057 per
            // head and 151.71 for each 15 units of weight.
            numbers[5] = weight / 15 / heads;
            numbers[6] = value;
            numbers[7] = value * 0.012;
            numbers[8] = std::floor(random() * 500);
            numbers[9] = numbers[8] * 3.5;
            numbers[10] = value * 0.01;
            numbers[11] = value + numbers[9] + numbers[10];
            numbers[12] = numbers[11] / heads;
            numbers[13] = numbers[11] / (weight / 15);
            // These are indexes into the lists filled above, so each factor must equal the length
            // of its list: 200 suppliers, 4 states, 5 products, 3 advisors.
            quint16* texts = &m_texts[std::size_t(row) * 4];
            texts[0] = quint16(random() * 200);
            texts[1] = quint16(random() * 4);
            texts[2] = quint16(random() * 5);
            texts[3] = quint16(random() * 3);
        }
    }

    // The same object feeds the screen document and the exports after it, so a new pass depends on
    // this rewind to the first row.
    void first() override { m_row = 0; }
    void next() override { ++m_row; }
    bool eof() const override { return m_row >= m_rows; }
    QStringList fieldNames() const override { return m_names; }
    QVariant value(int field) const override
    {
        // Checked before the pointers below are formed, since past the last row they would index
        // beyond the arrays. The caller gets an empty QVariant instead.
        if (eof())
            return {};
        const std::size_t row = std::size_t(m_row);
        const double* numbers = &m_numbers[row * 14];
        const quint16* texts = &m_texts[row * 4];
        switch (field) {
        case 0:
            return m_sexes[m_sex[row]];
        case 1:
            // The heading shares its index with SEXO, so it changes on exactly the row where the
            // sex group does.
            return m_breaks[m_sex[row]];
        case 2:
            return double(m_days[row]);
        case 3:
            return numbers[0];
        case 4:
            return m_suppliers[texts[0]];
        case 5:
            // City and tracking flag both come from the supplier's index, so a supplier keeps the
            // same ones on every row: index 37 is odd and gives "S".
            return m_cities[texts[0]];
        case 6:
            return m_states[texts[1]];
        case 7:
            return (texts[0] % 2) ? QStringLiteral("S") : QStringLiteral("N");
        case 8:
            return numbers[1];
        case 9:
            return numbers[2];
        case 10:
            return m_products[texts[2]];
        case 11:
            return numbers[3];
        case 12:
            return numbers[4];
        case 13:
            return numbers[5];
        case 14:
            return numbers[6];
        case 15:
            return numbers[7];
        case 16:
            return numbers[8];
        case 17:
            return numbers[9];
        case 18:
            return m_advisors[texts[3]];
        case 19:
            return numbers[10];
        case 20:
            return numbers[11];
        case 21:
            return numbers[12];
        case 22:
            return numbers[13];
        case 23:
            // numbers[13] is the total for each 15 units of weight, so this is the total for one
            // unit: 151.71 / 15 = 10.114.
            return numbers[13] / 15;
        default:
            return {};
        }
    }

private:
    int m_rows;
    int m_row = 0;
    QStringList m_names, m_suppliers, m_cities, m_states, m_products, m_advisors, m_sexes, m_breaks;
    std::vector<double> m_numbers;
    std::vector<quint16> m_texts;
    std::vector<int> m_days;
    std::vector<quint8> m_sex;
};

// One printed column, its edges in millimetres. The format decides more than the look of a value:
// nullptr and "" give a column no totals, and neither does a date format starting with DD. An
// empty format still aligns the value to the right, as for CODIGO_FORNECEDOR.
struct Column {
    const char* field;
    double left;
    double right;
    const char* format; // nullptr: text
};

// The analytic report's columns.
const Column columns[columnCount] = {
    { "DATA", 0.3, 11.6, "DD/MM/YYYY" },
    { "CODIGO_FORNECEDOR", 13.0, 19.3, "" },
    { "NOME_FORNECEDOR", 20.1, 42.6, nullptr },
    { "CIDADE_FORNECEDOR", 44.3, 63.7, nullptr },
    { "UF_FORNECEDOR", 63.4, 66.8, nullptr },
    { "RASTREADO", 67.9, 72.9, nullptr },
    { "QTDE_NOTA", 74.0, 79.4, "#,0;-#,0" },
    { "PESO_NOTA", 80.9, 97.2, "#,0.000;-#,0.000" },
    { "DESCRICAO_PRODUTO", 98.3, 119.7, nullptr },
    { "VALOR_UNITARIO", 121.1, 132.2, "#,0.00;-#,0.00" },
    { "PRAZO_MEDIO", 133.0, 138.8, "#,0;-#,0" },
    { "ARROBA_CABECA", 139.9, 148.6, "#,0.00;-#,0.00" },
    { "VALOR_COMPRA_BRUTO", 149.1, 168.3, "#,0.00;-#,0.00" },
    { "VALOR_ICMS", 169.7, 176.0, "#,0.00;-#,0.00" },
    { "KM_NEGOCIADO", 177.6, 183.2, "#,0;-#,0" },
    { "VALOR_FRETE", 184.5, 193.8, "#,0.00;-#,0.00" },
    { "ASSESSOR", 196.1, 207.2, nullptr },
    { "COMISSAO", 208.6, 219.8, "#,0.00;-#,0.00" },
    { "TOTAL", 222.7, 241.0, "#,0.00;-#,0.00" },
    { "VALOR_CABECA", 243.0, 258.3, "#,0.00;-#,0.00" },
    { "VALOR_ARROBA", 259.8, 269.1, "#,0.00;-#,0.00" },
    { "VALOR_KG", 270.1, 277.5, "#,0.00;-#,0.00" },
};

// Fills the bands from the columns table, so headings, values and totals share the same left and
// right edges. The groups are added from the outside in, SEXO before DATA, to match the order in
// which TablePipeline delivers its rows.
void buildDesign(Report& report)
{
    report.setPageSetup(PageSetup::a4Landscape());
    report.setCachePages(false);

    Band& header = report.pageHeader();
    header.setHeight(30);
    // boxMillimetres takes the edges left, top, right and bottom, while the QRectF boxes below
    // take a width and a height: 269.1 with width 10.6 ends at 279.7, the right edge used here.
    header.add<Label>(boxMillimetres(169.1, 10.3, 279.7, 17.3),
        QStringLiteral("Relatório Analítico (Abate / Matéria Prima)"), textStyle(16, Qt::AlignLeft, true));
    header.addHorizontalLine(0, 279.7, 18.3);
    TextStyle code = textStyle(8, Qt::AlignLeft, true);
    code.background = QColor(192, 192, 192);
    header.add<Label>(QRectF(269.1, 19.5, 10.6, 3.7), QStringLiteral("ABT010"), code);
    header.addHorizontalLine(0, 279.4, 24.0);
    for (const Column& column : columns) {
        // Headings are the first eight characters of the field name, so VALOR_UNITARIO prints as
        // VALOR_UN.
        header.add<Label>(boxMillimetres(column.left, 24.6, column.right, 27.6),
            QString::fromLatin1(column.field).left(8),
            textStyle(6, column.format ? Qt::AlignRight : Qt::AlignLeft, true));
    }
    header.addHorizontalLine(0, 279.4, 28.5);

    Band& footer = report.pageFooter();
    footer.setHeight(5.8);
    footer.addHorizontalLine(0, 279.7, 0);
    TextStyle maker = textStyle(9, Qt::AlignLeft);
    maker.font.family = QStringLiteral("Verdana");
    footer.add<Label>(QRectF(0, 1.6, 56.5, 4), QStringLiteral("QUELMIRO - Sistemas Corporativos"), maker);
    footer.add<Label>(
        QRectF(159.8, 1.3, 14.6, 4.5), QStringLiteral("Emissão:"), textStyle(10, Qt::AlignLeft));
    footer.add<SystemVariable>(
        QRectF(176.5, 1.3, 16.9, 4.5), SystemVariable::Kind::PrintDate, textStyle(10, Qt::AlignLeft));
    footer.add<SystemVariable>(
        QRectF(195.8, 1.3, 12.7, 4.5), SystemVariable::Kind::PrintTime, textStyle(10, Qt::AlignLeft));
    footer.add<Label>(QRectF(260.1, 1.1, 8.2, 4.5), QStringLiteral("Pag.:"), textStyle(10, Qt::AlignLeft));
    footer.add<SystemVariable>(
        QRectF(269.6, 1.1, 8.2, 4.5), SystemVariable::Kind::PageNumber, textStyle(10, Qt::AlignRight));

    Group& sex = report.addGroup(QStringLiteral("SEXO"));
    sex.setReprintHeaderOnEveryPage(true);
    sex.header().setHeight(7.4);
    sex.header().add<DataField>(
        QRectF(2.9, 2.4, 95.5, 4), QStringLiteral("QUEBRA"), textStyle(8, Qt::AlignLeft, true, true));
    sex.header().addHorizontalLine(0, 279.7, 7.4);
    Group& day = report.addGroup(QStringLiteral("DATA"));

    // Adds one Calculation for each of the 14 columns with a numeric format, placed under the
    // column it totals.
    auto addTotals = [](Band& band, const Group* group) {
        band.setHeight(3.7);
        band.addHorizontalLine(0, 279.7, 0.3);
        for (const Column& column : columns) {
            // The null test has to come first, because the next one reads the first character of
            // the format.
            if (!column.format || !*column.format || QByteArray(column.format).startsWith("DD"))
                continue;
            // PRAZO_MEDIO is averaged; the other totalled columns are summed.
            const bool mean = QByteArray(column.field) == "PRAZO_MEDIO";
            auto* total = band.add<Calculation>(boxMillimetres(column.left, 0.5, column.right, 3.5),
                QString::fromLatin1(column.field),
                mean ? Calculation::Function::Mean : Calculation::Function::Sum,
                textStyle(6, Qt::AlignRight, !mean), QString::fromLatin1(column.format));
            // The group tells where the figure starts over; the summary passes nullptr, so its
            // totals run across the whole report.
            total->setResetGroup(group);
        }
    };
    addTotals(day.footer(), &day);
    // The reference to sex is used here after a second addGroup() call, and its address is handed
    // to the totals, so groups must not move once added.
    addTotals(sex.footer(), &sex);
    addTotals(report.summary(), nullptr);

    Band& detail = report.detail();
    detail.setHeight(2.9);
    for (const Column& column : columns) {
        detail.add<DataField>(boxMillimetres(column.left, 0, column.right, 2.9),
            QString::fromLatin1(column.field),
            textStyle(6,
                column.format && !QByteArray(column.format).startsWith("DD") ? Qt::AlignRight
                                                                             : Qt::AlignLeft),
            column.format ? QString::fromLatin1(column.format) : QString());
    }
}

// The same pages drawn the plain way: for every item of the laid-out pages, set the font and
// draw the string at its place with QPainter::drawText (lines and boxes likewise). This is the
// floor of what Qt's PDF writer costs for these pages; unpacking the pages is timed apart and
// taken off.
double unpackSeconds(const Document& document)
{
    const double start = cpuSeconds();
    std::size_t items = 0;
    for (int index = 0; index < document.pageCount(); ++index)
        items += document.page(index).items.size();
    // Reading the sum here gives the loop a result that matters. A document without items counts
    // as 0 seconds.
    return items > 0 ? cpuSeconds() - start : 0;
}

// Draws from pages that are already laid out, so the time taken around this call holds no layout
// work by the engine.
void bareLoop(const Document& document, const QString& fileName)
{
    QPdfWriter writer(fileName);
    writer.setResolution(1200);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&writer);
    // Item boxes are in millimetres and font sizes in points, hence two factors. A 10 mm box
    // becomes about 472 dots, and a 6 point font 100 pixels.
    const double dots = 1200 / 25.4;
    const double pixelsPerPoint = 1200 / 72.0;
    for (int index = 0; index < document.pageCount(); ++index) {
        // QPdfWriter begins on its first page by itself; calling newPage() for index 0 too would
        // leave a blank page in front.
        if (index > 0)
            writer.newPage();
        for (const PageItem& item : document.page(index).items) {
            const QRectF box(
                item.box.x() * dots, item.box.y() * dots, item.box.width() * dots, item.box.height() * dots);
            if (const TextItem* text = item.asText()) {
                const FontSpec& spec = text->font();
                QFont font(spec.family);
                font.setPixelSize(qRound(spec.pointSize * pixelsPerPoint));
                font.setBold(spec.bold);
                font.setItalic(spec.italic);
                painter.setFont(font);
                // The painter keeps its pen and font from one item to the next, so each branch
                // sets what it draws with.
                painter.setPen(spec.color);
                // Given a point, drawText puts the baseline there, so it is set three quarters
                // down the box: 2.175 mm below the top of a 2.9 mm box. The text starts at the
                // left edge, with no alignment or wrapping.
                painter.drawText(QPointF(box.left(), box.top() + box.height() * 0.75), text->text);
            } else if (const ShapeItem* shape = item.asShape()) {
                if (shape->kind == ShapeItem::Kind::Line) {
                    painter.setPen(QPen(shape->penColor, shape->penWidth * dots));
                    painter.drawLine(box.topLeft(), box.bottomRight());
                } else {
                    painter.setPen(QPen(shape->penColor, shape->penWidth * dots, shape->penStyle));
                    painter.setBrush(shape->brushColor);
                    painter.drawRect(box);
                }
            }
        }
    }
    // Ending the painting completes the PDF, so that cost also falls within the time main() takes
    // around this call.
    painter.end();
}

// Generates REPORT page by page into a PDF file written through DEVICE; false when it fails.
bool exportThrough(Report& report, const QString& fileName, PdfOutput::Device device)
{
    PdfOutput output(fileName, report.documentName(), device);
    bool ok = true;
    Generator generator(report);
    // After the first page that fails, ok stays false and addPage() is not called again, although
    // the generator still runs to the end.
    generator.setPageSink([&](Page&& page) { ok = ok && output.addPage(page); });
    generator.generateAll();
    // The file is finished only if every page was added; otherwise finish() is skipped and the
    // result is false.
    return ok && output.finish(report.pageSetup().paper);
}

struct ExportFigures {
    double cpuSeconds = 0;
    double peakMemoryMiB = 0;
};

// Runs EXPORT_PAGES, which writes FILE_NAME, from a fresh peak of memory and prints its figures as
// PREFIX_seconds, PREFIX_cpu_seconds, PREFIX_pages_per_second and PREFIX_peak_memory_mib;
// nothing when it fails.
std::optional<ExportFigures> timedExport(
    const char* prefix, int pages, const QString& fileName, const std::function<bool()>& exportPages)
{
    // The reset has to come before the export and the peak has to be read after it, or the figure
    // would include earlier stages.
    resetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    const double cpu = cpuSeconds();
    // A failure writes to stderr only, so no partial figures reach the "name: value" output, and
    // the empty result makes main() return 1.
    if (!exportPages()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(fileName));
        return std::nullopt;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    // Both figures are taken before anything is printed, so printing does not count towards them.
    const ExportFigures figures { cpuSeconds() - cpu, peakMemoryMiB() };
    const std::string name(prefix);
    print((name + "_seconds").c_str(), seconds);
    print((name + "_cpu_seconds").c_str(), figures.cpuSeconds);
    print((name + "_pages_per_second").c_str(), pages / seconds, 1);
    print((name + "_peak_memory_mib").c_str(), figures.peakMemoryMiB, 1);
    return figures;
}

double fileMiB(const QString& fileName)
{
    // Bytes divided by 1024 * 1024: 5242880 bytes give 5.0. QFileInfo reports size 0 for a file
    // that does not exist.
    return QFileInfo(fileName).size() / 1048576.0;
}

} // namespace

// The stages depend on their order. The screen run comes first because its page count serves the
// rates of both exports and its document is what the bare loop draws. The export through PdfWriter
// then supplies the figures that the later ratios compare against.
int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    // Set before any report work, because QLocale objects made without arguments take this
    // default.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Text that is not a number converts to 0 and is raised to 1, as are 0 and negative counts;
    // without the argument it is 100000 rows.
    const int rows = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 100000;
    QTemporaryDir temporary;
    // Without a second argument the PDFs go to the temporary folder, which is deleted with its
    // contents when main() ends. Name a folder to keep them.
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();

    // Declared before the report, which holds a pointer to it, so that it is destroyed after the
    // report.
    TablePipeline data(rows);
    Report report(&data);
    buildDesign(report);
    print("rows", rows, 0);
    print("memory_after_data_mib", peakMemoryMiB(), 1);

    // Screen: the document the viewer shows, first page as soon as it is laid out.
    QElapsedTimer timer;
    timer.start();
    double cpu = cpuSeconds();
    Document document;
    Generator generator(report);
    generator.setDocument(&document);
    // Stops once the first page is there, and generateAll() below carries on with the same
    // generator. The timer is not restarted in between, so screen_seconds includes the first page.
    generator.generateUntil(1);
    const double firstPage = timer.nsecsElapsed() / 1e9;
    generator.generateAll();
    const double screenSeconds = timer.nsecsElapsed() / 1e9;
    const double screenCpu = cpuSeconds() - cpu;
    const int pages = document.pageCount();
    print("pages", pages, 0);
    print("screen_first_page_seconds", firstPage);
    print("screen_seconds", screenSeconds);
    print("screen_cpu_seconds", screenCpu);
    print("screen_pages_per_second", pages / screenSeconds, 1);
    print("memory_after_screen_mib", peakMemoryMiB(), 1);

    // PDF: generated and written page by page, through PdfWriter (exportPdf) and through Qt's
    // PDF device, the way it was written before.
    const QString pdfFile = QDir(folder).filePath(QStringLiteral("bench_report_engine.pdf"));
    // Must be read before timedExport(), which resets the peak.
    const double screenPeak = peakMemoryMiB();
    const std::optional<ExportFigures> own
        = timedExport("pdf", pages, pdfFile, [&] { return exportPdf(report, pdfFile); });
    if (!own)
        return 1;
    // Leaves with success before the Qt export, so the speed-up, ratio, font and file size lines
    // are not printed.
    if (qEnvironmentVariableIsSet("BENCH_OWN_PDF_ONLY"))
        return 0;

    const QString qtFile = QDir(folder).filePath(QStringLiteral("bench_report_engine_qt.pdf"));
    const std::optional<ExportFigures> qt = timedExport(
        "pdf_qt", pages, qtFile, [&] { return exportThrough(report, qtFile, PdfOutput::Device::Qt); });
    if (!qt)
        return 1;
    // Above 1, the export through PdfWriter used less processor time: 6 seconds for Qt against 2
    // gives 3.
    print("speedup_pdf_over_qt", qt->cpuSeconds / own->cpuSeconds, 2);

    const QString bareFile = QDir(folder).filePath(QStringLiteral("bench_bare_loop.pdf"));
    const double unpacking = unpackSeconds(document);
    timer.restart();
    cpu = cpuSeconds();
    bareLoop(document, bareFile);
    // bareLoop() fetches the pages again as it draws, so the unpacking measured above comes off
    // here and off the processor time below: 5.0 seconds with 0.4 of unpacking leaves 4.6.
    const double bareSeconds = timer.nsecsElapsed() / 1e9 - unpacking;
    const double bareCpu = cpuSeconds() - cpu - unpacking;
    print("unpack_pages_cpu_seconds", unpacking);
    print("bare_loop_seconds", bareSeconds);
    print("bare_loop_cpu_seconds", bareCpu);
    // Processor time, so that other work on the machine does not tilt the comparison.
    print("ratio_engine_pdf_to_bare_loop", own->cpuSeconds / bareCpu);
    // The same quotient as the line before, under a second name. A value of 0.5 means the export
    // took half the processor time of the bare loop.
    print("ratio_pdf_to_bare_loop", own->cpuSeconds / bareCpu);
    print("ratio_qt_pdf_to_bare_loop", qt->cpuSeconds / bareCpu);
    // The export's peak, the screen document it runs beside included; the stages' peaks were
    // started afresh, so the run's peak is the highest of them.
    print("peak_memory_mib", own->peakMemoryMiB, 1);
    // The last reset was at the start of the Qt export, so the final reading also covers the bare
    // loop, which has no peak of its own.
    print("run_peak_memory_mib",
        std::max({ screenPeak, own->peakMemoryMiB, qt->peakMemoryMiB, peakMemoryMiB() }), 1);

    // pdffonts is an external program. If it cannot be started, fails or takes longer than a
    // minute, the two font lines are left out and the run still succeeds.
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), { pdfFile });
    if (fonts.waitForFinished(60000) && fonts.exitCode() == 0) {
        // The first two lines of pdffonts output are the column titles and a rule, so the fonts
        // start at the third.
        const QStringList lines = QString::fromUtf8(fonts.readAllStandardOutput())
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                      .mid(2);
        // Starts as false for an empty list, because the loop below would otherwise leave it true
        // with no font seen.
        bool embedded = !lines.isEmpty();
        // simplified() folds the padding between columns into single spaces, so the split yields
        // whole words to compare with "yes".
        for (const QString& line : lines)
            embedded = embedded && line.simplified().split(QLatin1Char(' ')).contains(QStringLiteral("yes"));
        print("pdf_fonts", lines.size(), 0);
        print("pdf_fonts_embedded", embedded ? 1 : 0, 0);
    }
    print("pdf_file_mib", fileMiB(pdfFile), 1);
    print("pdf_qt_file_mib", fileMiB(qtFile), 1);
    print("bare_loop_file_mib", fileMiB(bareFile), 1);
    return 0;
}
