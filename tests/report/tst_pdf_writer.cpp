/*
 * Checks PDF output mainly by writing the same pages twice, with PdfWriter and with Qt's own
 * QPdfWriter, and comparing the two files. Helper functions build sets of pages, each aimed at one
 * difficulty such as alignment, clipping or transparency, and writeOwn and writeQt turn a set into
 * a file. The comparison runs from file syntax and fonts through word positions to rendered
 * pixels, and needs the qpdf and pdftoppm programs. The remaining tests cover escaping, number
 * formatting and the switch to Qt's device when text needs shaping.
 */
#include "pdf_text.h"
#include "test_registry.h"

#include "report/data_pipeline.h"
#include "report/generator.h"
#include "report/page.h"
#include "report/pdf_output.h"
#include "report/pdf_syntax.h"
#include "report/pdf_writer.h"
#include "report/report_design.h"
#include "report/text_runs.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace report;
using testsupport::PdfText;
using testsupport::readPdfText;

namespace {

using PageAt = std::function<Page(int index)>;

// A page count and a function that builds a page from its zero-based index, so long sets need not
// be held in memory. The function must give the same page each time it is asked: both writers call
// it, and writeQt asks for page 0 twice.
struct Pages {
    int count = 1;
    PageAt at;
};

PageItem text(const QString& value, const QRectF& box, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop,
    const QString& family = QStringLiteral("Liberation Sans"), double size = 10, bool bold = false)
{
    FontSpec font;
    font.family = family;
    font.pointSize = size;
    font.bold = bold;
    return makeTextItem(box, value, font, alignment);
}

PageItem shape(ShapeItem::Kind kind, const QRectF& box, const QColor& brush = Qt::transparent,
    Qt::PenStyle style = Qt::SolidLine, double width = 0.26)
{
    ShapeItem item;
    item.kind = kind;
    item.brushColor = brush;
    item.penStyle = style;
    item.penWidth = width;
    return PageItem { box, item };
}

// A picture with hard edges and a gradient, so that a render shows where it lies.
QImage logo(bool alpha)
{
    QImage image(120, 60, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // With alpha the picture has three vertical bands of 40 pixels: fully transparent,
            // half transparent (128) and opaque.
            const int a = alpha ? (x < 40 ? 0 : (x < 80 ? 128 : 255)) : 255;
            // The channels stay within 0 to 255 only at this size: red reaches 119 * 2 = 238 and
            // green falls to 255 - 59 * 4 = 19. A picture wider than 128 pixels would wrap the
            // red.
            image.setPixel(x, y, qRgba(x * 2, 255 - y * 4, (x + y) % 256, a));
        }
    }
    // 3780 dots per metre are about 96 dpi, so the 120 x 60 pixels measure roughly 32 x 16 mm at
    // natural size.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
}

Pages onePage(std::vector<PageItem> items, const QSizeF& size = QSizeF(210, 297))
{
    // Items and size are captured by value because the function is called after this one has
    // returned. The index is ignored, as there is one page.
    return { 1, [=](int) { return Page { size, items }; } };
}

Pages accentedText()
{
    // The lines vary family, size and weight, and pairs such as "AV" and "Wa" are ones that fonts
    // commonly kern, which shifts the word boxes. The fallback test reuses this page and looks for
    // "Matéria-Prima" on it, so that text must stay.
    return onePage({
        text(QStringLiteral("Matéria-Prima"), QRectF(20, 20, 100, 8), Qt::AlignLeft | Qt::AlignTop,
            QStringLiteral("Liberation Sans"), 14, true),
        text(QStringLiteral("Ç ã õ é ê à ü"), QRectF(20, 35, 100, 6)),
        text(QStringLiteral("Relatório de Produção: São João"), QRectF(20, 45, 150, 6),
            Qt::AlignLeft | Qt::AlignTop, QStringLiteral("DejaVu Sans"), 9),
        text(QStringLiteral("AVATAR Tâmara Wavy"), QRectF(20, 55, 150, 6), Qt::AlignLeft | Qt::AlignTop,
            QStringLiteral("Liberation Serif"), 11),
    });
}

// Characters beyond Latin that need no shaping: general punctuation, currency, Greek, Cyrillic.
Pages punctuationAndOtherAlphabets()
{
    return onePage({
        text(QStringLiteral("Preço — R$ 10,00 • 5 € “à vista” … ‰"), QRectF(20, 20, 150, 6)),
        text(QStringLiteral("Ωμέγα – Москва"), QRectF(20, 30, 150, 6), Qt::AlignRight | Qt::AlignTop),
    });
}

// More glyphs of one face than one font resource holds: the runs change resource mid-word.
Pages manyGlyphsOfOneFace()
{
    // The three ranges give 94 + 128 + 64 = 286 distinct characters, more than the 256 values of
    // one byte.
    QString characters;
    for (char16_t c = 0x21; c < 0x7f; ++c)
        characters.append(QChar(c));
    for (char16_t c = 0x100; c < 0x180; ++c)
        characters.append(QChar(c));
    for (char16_t c = 0x410; c < 0x450; ++c)
        characters.append(QChar(c));
    std::vector<PageItem> items;
    // Lines of 40 characters: 286 make eight lines, the last with the 6 that are left, since mid
    // stops at the end of the string.
    for (qsizetype line = 0; line * 40 < characters.size(); ++line) {
        items.push_back(text(characters.mid(line * 40, 40), QRectF(10, 10 + line * 8, 190, 6),
            Qt::AlignLeft | Qt::AlignTop, QStringLiteral("DejaVu Sans"), 9));
    }
    return onePage(std::move(items));
}

Pages everyAlignment()
{
    std::vector<PageItem> items;
    const Qt::Alignment horizontal[] = { Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight };
    const Qt::Alignment vertical[] = { Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom };
    int n = 0;
    for (const Qt::Alignment h : horizontal) {
        for (const Qt::Alignment v : vertical) {
            // Lays the nine boxes out three by three: n = 5 falls in column 2, row 1, at x = 15 +
            // 124 = 139 and y = 50. The outer loop is the horizontal alignment, so the boxes of
            // one row share it.
            const QRectF box(15 + (n % 3) * 62, 20 + (n / 3) * 30, 58, 20);
            items.push_back(shape(ShapeItem::Kind::Rectangle, box));
            items.push_back(text(QStringLiteral("Caixa %1 Total").arg(n), box, h | v));
            ++n;
        }
    }
    return onePage(std::move(items));
}

Pages clippedText()
{
    TextRuns runs;
    FontSpec font;
    font.family = QStringLiteral("Liberation Sans");
    font.pointSize = 10;
    const QString value = QStringLiteral("Fornecedor de matéria-prima com nome comprido demais");
    std::vector<PageItem> items;
    const Qt::Alignment alignments[] = { Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight };
    for (int i = 0; i < 3; ++i) {
        const QRectF box(20, 20 + i * 12, 40, 6);
        // The text is fitted to the 40 mm box before the item is made, so both writers receive the
        // same string and any difference comes from the writing itself.
        items.push_back(text(runs.fit(value, font, box.width(), alignments[i]), box, alignments[i]));
    }
    // At its natural size of about 32 x 16 mm the logo is twice as large as the 15 x 8 mm box in
    // each direction, which leaves something to clip.
    ImageItem natural { logo(false), false, false };
    items.push_back(PageItem { QRectF(20, 70, 15, 8), natural });
    return onePage(std::move(items));
}

Pages rulesAtEdges()
{
    // The lines lie exactly on the borders of a landscape sheet, so half of each pen's width falls
    // outside the page. A box without height is a horizontal line, one without width a vertical
    // line.
    const QSizeF size(297, 210);
    return onePage(
        {
            shape(ShapeItem::Kind::Line, QRectF(0, 0, 297, 0)),
            shape(ShapeItem::Kind::Line, QRectF(0, 210, 297, 0), Qt::transparent, Qt::SolidLine, 1),
            shape(ShapeItem::Kind::Line, QRectF(0, 0, 0, 210), Qt::transparent, Qt::DashLine, 0.5),
            shape(ShapeItem::Kind::Line, QRectF(297, 0, 0, 210), Qt::transparent, Qt::DotLine, 0.5),
            shape(ShapeItem::Kind::Rectangle, QRectF(10, 10, 60, 20), QColor(200, 220, 255)),
            shape(ShapeItem::Kind::Ellipse, QRectF(80, 10, 40, 20), QColor(255, 230, 200)),
            shape(
                ShapeItem::Kind::RoundedRectangle, QRectF(130, 10, 40, 20), Qt::transparent, Qt::DashDotLine),
            text(QStringLiteral("Canto"), QRectF(0, 0, 30, 5)),
            text(QStringLiteral("Rodapé"), QRectF(267, 205, 30, 5), Qt::AlignRight | Qt::AlignBottom),
        },
        size);
}

Pages logos()
{
    const QImage opaque = logo(false);
    const QImage translucent = logo(true);
    // The yellow rectangle comes first so that it lies under the pictures and shows through their
    // transparent bands. The second picture has a square box for a 2:1 image, while the other two
    // boxes match its proportions.
    return onePage({
        shape(ShapeItem::Kind::Rectangle, QRectF(10, 10, 190, 80), QColor(255, 255, 160)),
        PageItem { QRectF(20, 20, 60, 30), ImageItem { opaque, true, false } },
        PageItem { QRectF(100, 20, 60, 60), ImageItem { translucent, true, true } },
        PageItem { QRectF(20, 60, 60, 30), ImageItem { translucent, true, false } },
        text(QStringLiteral("Logotipo"), QRectF(20, 100, 60, 6)),
    });
}

Pages manyPages()
{
    // Each page is built when asked for, so the 2000 pages never exist together here.
    return { 2000, [](int index) {
                return Page { QSizeF(74, 52),
                    { text(QStringLiteral("Página %1").arg(index + 1), QRectF(5, 5, 60, 5)),
                        shape(ShapeItem::Kind::Line, QRectF(5, 12, 64, 0)) } };
            } };
}

Pages escapedGlyphs()
{
    return onePage({ text(QStringLiteral("EF()\\ FEE"), QRectF(20, 20, 100, 6)) });
}

// Returns an empty string on success and a message otherwise, so a test can compare with QString()
// and have the reason printed on failure.
QString writeOwn(const Pages& pages, const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    PdfWriter writer(file, { QStringLiteral("Matéria-Prima"), QStringLiteral("tst_pdf_writer") });
    for (int i = 0; i < pages.count; ++i) {
        const Page page = pages.at(i);
        const PdfWriter::Result result = writer.addPage(page);
        // A refusal is told apart from a failure: for a refusal the message names the page,
        // counted from zero, while for a failure it is the writer's own error text.
        if (result == PdfWriter::Result::Refused)
            return QStringLiteral("page %1 refused").arg(i);
        if (result == PdfWriter::Result::Failed)
            return writer.errorString();
    }
    // The file is complete only after finish, which must follow the last page.
    return writer.finish() ? QString() : writer.errorString();
}

// The same pages through Qt's PDF device, as they were written before.
void writeQt(const Pages& pages, const QString& fileName)
{
    QPdfWriter writer(fileName);
    writer.setResolution(PdfOutput::resolution);
    // The first page's size must be set before the painter is created, because starting to paint
    // opens that page.
    writer.setPageLayout(pageLayoutFor(pages.at(0).sizeMillimetres));
    QPainter painter(&writer);
    TextRuns runs;
    for (int i = 0; i < pages.count; ++i) {
        const Page page = pages.at(i);
        // The first page is already open, so only later ones call newPage; calling it for index 0
        // would leave a blank sheet in front. The layout is set before newPage because it applies
        // to the page about to begin.
        if (i > 0) {
            writer.setPageLayout(pageLayoutFor(page.sizeMillimetres));
            writer.newPage();
        }
        // Dividing by 25.4 turns dots per inch into dots per millimetre, the unit of the items.
        // The painter is destroyed before the writer when the function returns, which ends the
        // document and completes the file.
        drawPage(page, painter, PdfOutput::resolution / 25.4, runs);
    }
}

QString run(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    // Error output is merged into the normal output, so a tool's complaint appears in the failure
    // message.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Waits up to five minutes. After a crash the reported exit code is -1, so it cannot pass for
    // success.
    process.waitForFinished(300000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

QImage render(const QString& pdf, int page, const QString& prefix)
{
    // pdftoppm counts pages from one, hence page + 1 as both first and last page. With -singlefile
    // the output is the prefix plus ".png" without a page number, which is the name loaded below.
    // If no picture was written the result is a null image, so callers must check for that.
    run(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"), QString::number(page + 1),
            QStringLiteral("-l"), QString::number(page + 1), QStringLiteral("-singlefile"),
            QStringLiteral("-png"), pdf, prefix });
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The share of pixels whose colour differs markedly between A and B.
double differingPixels(const QImage& a, const QImage& b)
{
    // Both images must have the same size, as B is read at A's coordinates, and must not be empty,
    // or the division has no meaning. The main test checks this before calling.
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // One channel off by more than 64 is enough. Smaller differences, such as smoothing
            // along edges, do not count.
            if (std::abs(qRed(p) - qRed(q)) > 64 || std::abs(qGreen(p) - qGreen(q)) > 64
                || std::abs(qBlue(p) - qBlue(q)) > 64)
                ++differing;
        }
    }
    return double(differing) / (double(a.width()) * a.height());
}

} // namespace

class tst_pdf_writer : public QObject {
    Q_OBJECT

private:
    // Shared by the tests of this class and removed with it. The rows of the main test write to
    // the same names, each replacing the files of the row before.
    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void shouldWriteWhatQtsDeviceWrites_data();
    void shouldWriteWhatQtsDeviceWrites();
    void shouldExtractGlyphsThatNeedEscaping();
    void shouldWriteNumbersAsPdfReadsThem_data();
    void shouldWriteNumbersAsPdfReadsThem();
    void shouldFallBackToQtForTextThatNeedsShaping();
    void shouldLayAReportOutAgainForQtWhenAPageNeedsShaping();
};

void tst_pdf_writer::shouldWriteWhatQtsDeviceWrites_data()
{
    QTest::addColumn<Pages>("pages");
    QTest::addColumn<QList<int>>("renderedPages");
    QTest::newRow("accented text") << accentedText() << QList<int> { 0 };
    QTest::newRow("punctuation and other alphabets") << punctuationAndOtherAlphabets() << QList<int> { 0 };
    QTest::newRow("more glyphs of one face than a font resource holds")
        << manyGlyphsOfOneFace() << QList<int> { 0 };
    QTest::newRow("every alignment") << everyAlignment() << QList<int> { 0 };
    QTest::newRow("clipped text") << clippedText() << QList<int> { 0 };
    QTest::newRow("rules at page edges") << rulesAtEdges() << QList<int> { 0 };
    QTest::newRow("logo with and without alpha") << logos() << QList<int> { 0 };
    QTest::newRow("empty page") << onePage({}) << QList<int> { 0 };
    // Without pages to render, this row compares only syntax, fonts and text.
    QTest::newRow("glyphs that need escaping") << escapedGlyphs() << QList<int> {};
    // Rendering just the first and last page keeps the run short, while the text of all 2000 is
    // still compared.
    QTest::newRow("2000 small pages") << manyPages() << QList<int> { 0, 1999 };
}

void tst_pdf_writer::shouldWriteWhatQtsDeviceWrites()
{
    QFETCH(Pages, pages);
    QFETCH(QList<int>, renderedPages);
    const QString own = path(QStringLiteral("own.pdf"));
    const QString qt = path(QStringLiteral("qt.pdf"));
    QCOMPARE(writeOwn(pages, own), QString());
    writeQt(pages, qt);

    int exitCode = -1;
    const QString check = run(QStringLiteral("qpdf"), { QStringLiteral("--check"), own }, &exitCode);
    // Both the exit code and the wording are checked, and qpdf's whole output is printed on
    // failure.
    QVERIFY2(exitCode == 0 && check.contains(QStringLiteral("No syntax or stream encoding errors")),
        qPrintable(check));

    // The first two lines are the heading of the font table and the rule below it.
    const QStringList fonts = testsupport::pdfFonts(own).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    for (const QString& line : fonts) {
        // Columns are counted from the end because a font type such as "CID TrueType" contains a
        // space and shifts the count from the front. The last two are object and generation, so
        // embedded, subset and Unicode map stand at 5, 4 and 3 from the end.
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        QVERIFY2(columns.size() >= 7, qPrintable(line));
        // name ... emb sub uni object generation
        QCOMPARE(columns.at(columns.size() - 5), QStringLiteral("yes"));
        QCOMPARE(columns.at(columns.size() - 4), QStringLiteral("yes"));
        QCOMPARE(columns.at(columns.size() - 3), QStringLiteral("yes"));
        // The name of a subset font starts with six capital letters and a plus sign.
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+")).match(columns.first()).hasMatch(),
            qPrintable(line));
    }

    const PdfText ownText = readPdfText(own);
    const PdfText qtText = readPdfText(qt);
    QVERIFY2(ownText.ok, qPrintable(ownText.error));
    QVERIFY2(qtText.ok, qPrintable(qtText.error));
    QCOMPARE(ownText.pageCount(), pages.count);
    QCOMPARE(ownText.pageSizes, qtText.pageSizes);
    // Equal word counts are required first, so the loop can read both lists with one index.
    QCOMPARE(ownText.words.size(), qtText.words.size());
    for (qsizetype i = 0; i < ownText.words.size(); ++i) {
        const auto& mine = ownText.words.at(i);
        const auto& theirs = qtText.words.at(i);
        QCOMPARE(mine.page, theirs.page);
        QCOMPARE(mine.text, theirs.text);
        const QString where = QStringLiteral("%1: %2,%3 %4x%5 against %6,%7 %8x%9")
                                  .arg(mine.text)
                                  .arg(mine.box.x())
                                  .arg(mine.box.y())
                                  .arg(mine.box.width())
                                  .arg(mine.box.height())
                                  .arg(theirs.box.x())
                                  .arg(theirs.box.y())
                                  .arg(theirs.box.width())
                                  .arg(theirs.box.height());
        // Edges may differ by up to 0.2, which leaves room for rounding to different grids but not
        // for a word set with the wrong spacing or alignment.
        QVERIFY2(std::abs(mine.box.left() - theirs.box.left()) <= 0.2, qPrintable(where));
        QVERIFY2(std::abs(mine.box.right() - theirs.box.right()) <= 0.2, qPrintable(where));
        QVERIFY2(std::abs(mine.box.top() - theirs.box.top()) <= 0.2, qPrintable(where));
        QVERIFY2(std::abs(mine.box.bottom() - theirs.box.bottom()) <= 0.2, qPrintable(where));
    }

    for (const int page : renderedPages) {
        const QImage mine = render(own, page, path(QStringLiteral("own")));
        const QImage theirs = render(qt, page, path(QStringLiteral("qt")));
        QVERIFY(!mine.isNull());
        // The sizes must agree before the pixels are compared by position.
        QCOMPARE(mine.size(), theirs.size());
        const double share = differingPixels(mine, theirs);
        // Half a percent of an A4 page at 60 dpi, about 496 x 702 pixels, is some 1700 pixels. The
        // limit is this low because most of a page is blank and matches anyway.
        QVERIFY2(share < 0.005,
            qPrintable(QStringLiteral("page %1: %2% of the pixels differ").arg(page).arg(share * 100)));
    }
}

void tst_pdf_writer::shouldExtractGlyphsThatNeedEscaping()
{
    // In Liberation Sans "E" and "F" are glyphs 40 and 41: the bytes of "(" and ")".
    const QString value = QStringLiteral("EF()\\EEFF");
    const QString own = path(QStringLiteral("escape.pdf"));
    QCOMPARE(writeOwn(onePage({ text(value, QRectF(20, 20, 100, 6)) }), own), QString());
    const PdfText read = readPdfText(own);
    QVERIFY2(read.ok, qPrintable(read.error));
    // The whole string must come back: in a PDF string an unescaped closing bracket ends the text
    // early, and a lone backslash swallows or changes the byte after it.
    QCOMPARE(read.pageText(0), value);
}

void tst_pdf_writer::shouldWriteNumbersAsPdfReadsThem_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("zero") << 0.0 << 4 << QByteArray("0");
    // Rounds to zero at four decimals, and the sign must go with it: the result is "0" and not
    // "-0".
    QTest::newRow("negative that rounds to zero") << -0.00004 << 4 << QByteArray("0");
    QTest::newRow("whole") << 595.0 << 4 << QByteArray("595");
    QTest::newRow("trailing zeros dropped") << 12.5 << 4 << QByteArray("12.5");
    // 0.05 is 5 hundredths, so the zero after the point has to be filled in, or it would read 0.5.
    QTest::newRow("leading zeros of the fraction kept") << 0.05 << 2 << QByteArray("0.05");
    QTest::newRow("rounded") << 1552.73599 << 2 << QByteArray("1552.74");
    QTest::newRow("negative") << -74.2188 << 2 << QByteArray("-74.22");
    QTest::newRow("no decimals") << 133.6 << 0 << QByteArray("134");
    // In hundredths this is 1e19, above the signed 64-bit limit of about 9.2e18. Unlike the other
    // rows, this one expects the trailing zeros to remain.
    QTest::newRow("beyond the fast range") << 1e17 << 2 << QByteArray("100000000000000000.00");
}

void tst_pdf_writer::shouldWriteNumbersAsPdfReadsThem()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QByteArray, expected);
    // The buffer starts with content, so the test also shows that the number is appended and
    // leaves what was there intact.
    QByteArray written = "x ";
    pdf::appendNumber(written, value, decimals);
    QCOMPARE(written, "x " + expected);
}

void tst_pdf_writer::shouldFallBackToQtForTextThatNeedsShaping()
{
    // Combining marks need shaping: the whole document goes through Qt's device, from its first
    // page, which the caller gives again.
    const QString file = path(QStringLiteral("shaped.pdf"));
    // The pages must outlive the output object, because the callback below returns references into
    // this vector.
    const std::vector<Page> pages { accentedText().at(0),
        Page { QSizeF(210, 297), { text(QStringLiteral("Sa\u0303o"), QRectF(20, 20, 60, 6)) } } };
    PdfOutput output(file, QStringLiteral("Shaped"), PdfOutput::Device::Own,
        [&](int index) -> const Page& { return pages.at(std::size_t(index)); });
    // The order matters: the first page is accepted by the own writer, and only the second forces
    // the switch, so page 0 has to be fetched again through the callback.
    QVERIFY(output.addPage(pages.at(0)));
    QVERIFY(!output.usesQtWriter());
    QVERIFY(output.addPage(pages.at(1)));
    QVERIFY(output.usesQtWriter());
    // The switch to Qt's device handles the page, so it must not also be reported as refused.
    QVERIFY(!output.refused());
    QVERIFY(output.finish());
    const PdfText read = readPdfText(file);
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(read.pageCount(), 2);
    QVERIFY(!read.find(QStringLiteral("Matéria-Prima"), 0).isEmpty());
    // Only the start is compared, which leaves open how the combining mark after the "a" is read
    // back.
    QVERIFY(read.pageText(1).startsWith(QStringLiteral("Sa")));
}

void tst_pdf_writer::shouldLayAReportOutAgainForQtWhenAPageNeedsShaping()
{
    // The exported pages are not kept: the report is laid out again for Qt's device.
    MemoryPipeline data({ QStringLiteral("NAME") });
    // At 5 mm a row an A4 page holds at most 59 rows, so row 120, the one with combining marks,
    // lies on page 3 or later. Earlier pages are therefore already written when shaping turns out
    // to be needed.
    for (int row = 1; row <= 150; ++row)
        data.appendRow(
            { row == 120 ? QStringLiteral("Sa\u0303o Jose\u0301") : QStringLiteral("Linha %1").arg(row) });
    Report report(&data);
    report.setPageSetup(PageSetup::a4Portrait());
    report.detail().setHeight(5);
    report.detail().add<DataField>(QRectF(10, 0, 80, 5), QStringLiteral("NAME"), textStyle(10));

    const QString file = path(QStringLiteral("laid_out_again.pdf"));
    std::vector<int> heard;
    QString error;
    QVERIFY2(exportPdf(report, file, &error, [&](int pages) { heard.push_back(pages); }), qPrintable(error));
    QVERIFY(heard.size() > 2);
    // The callback hears the number of pages written so far. The search skips the first entry, so
    // finding a 1 later means that the count began again. The size check above keeps begin() + 1
    // within range.
    const auto restart = std::find(heard.begin() + 1, heard.end(), 1);
    QVERIFY2(restart != heard.end(), "the pages were not written a second time");

    const PdfText read = readPdfText(file);
    QVERIFY2(read.ok, qPrintable(read.error));
    // The last number heard belongs to the second pass and must match the file, with no pages left
    // over from the first pass.
    QCOMPARE(read.pageCount(), heard.back());
    QVERIFY(!read.find(QStringLiteral("Linha"), 0).isEmpty());
    // The last row on the last page shows that the second pass ran to the end of the data.
    QVERIFY(read.pageText(read.pageCount() - 1).contains(QStringLiteral("Linha 150")));
}

MP_TEST(tst_pdf_writer)
#include "tst_pdf_writer.moc"
