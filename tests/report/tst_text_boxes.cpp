// Text that does not fit its box, and pictures repeated on every page, as a report writer meets
// them with the analytic layout's own columns.

#include "pdf_text.h"
#include "test_locale.h"
#include "test_registry.h"

#include "report/data_pipeline.h"
#include "report/document.h"
#include "report/generator.h"
#include "report/pdf_output.h"
#include "report/report_design.h"
#include "report/text_runs.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPointF>
#include <QProcess>
#include <QRawFont>
#include <QRectF>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace report;
using testsupport::readPdfText;

namespace {

// The text items of a document's first page whose text is TEXT.
QList<PageItem> textItems(const Document& document, const QString& text)
{
    QList<PageItem> result;
    // Only an exact match counts, so a text that was cut or split over several items is not found.
    for (const PageItem& item : document.page(0).items) {
        if (item.asText() && item.asText()->text == text)
            result.append(item);
    }
    return result;
}

// A picture such as a company logo: colourful enough that its stream is not tiny.
QByteArray logoBytes()
{
    QImage logo(400, 160, QImage::Format_RGB32);
    // Each channel climbs at its own pace and wraps at 256: pixel (10, 5) gets red 85, green 50
    // and blue 185. Neighbours differ, so the picture compresses badly and a second copy would
    // show in the file's size.
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x)
            logo.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * y) % 256, (x * 13 + y * 11) % 256));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // BMP keeps the pixels exactly, so each decoding of these bytes gives an equal picture.
    logo.save(&buffer, "BMP");
    return bytes;
}

// The number of images that pdfimages lists in FILE (each embedded image object once per use).
struct ImageList {
    int uses = 0;
    int distinctObjects = 0;
};
ImageList listImages(const QString& file)
{
    QProcess process;
    process.start(QStringLiteral("pdfimages"), { QStringLiteral("-list"), file });
    // If pdfimages gives no output, for instance because it did not start, both counts stay 0 and
    // the callers' comparisons fail.
    process.waitForFinished(60000);
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    ImageList result;
    QSet<QString> objects;
    // page num type width height color comp bpc enc interp object ID ...
    for (const QString& line : lines.mid(2)) {
        // The list pads its columns with blanks; simplified() reduces them to one, so that the
        // split gives one entry per column. The two heading rows are skipped above, and the empty
        // string after the last line break is dropped by the column count below.
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        if (columns.size() < 12)
            continue;
        ++result.uses;
        // Columns 10 and 11 hold the object's number and generation, which together identify it in
        // the PDF. An object used on several pages repeats the pair, and the set keeps it once.
        objects.insert(columns.at(10) + QLatin1Char(' ') + columns.at(11));
    }
    result.distinctObjects = int(objects.size());
    return result;
}

} // namespace

// Most tests here build a Report over a MemoryPipeline, lay it out with generateDocument() and
// pass the Document to printed(), which writes a PDF and reads its words back with their positions
// in millimetres. Checks on page items see the layout's decision, those on words see what reaches
// the paper. Design boxes count from the page margins, so the tests add the margin before
// comparing. Several tests first measure the text with TextRuns, to be sure that it really
// overflows its box.
class tst_text_boxes : public QObject {
    Q_OBJECT

private:
    // DOCUMENT, as the viewer shows it, written to a PDF file NAME and read back.
    testsupport::PdfText printed(const Document& document, const QString& name)
    {
        const QString file = m_dir.filePath(name);
        QString error;
        // A failed write comes back as a result that is not ok and carries the writer's error, so
        // callers check pdf.ok before they look at words.
        if (!writePdf(document, file, &error))
            return { false, error, {}, {} };
        return readPdfText(file);
    }

    // One folder serves all tests and is removed with this object. The rows of a data-driven test
    // write the same file name again, so each must read its file before the next row runs.
    QTemporaryDir m_dir;

private slots:
    // The expected texts, such as 127.068.909,27, have a dot between thousands and a decimal
    // comma, so the locale is set before any test formats a number.
    void initTestCase() { testsupport::pinBrazilianLocale(); }
    void shouldClipADataFieldToItsBoxAndKeepAdjacentCellsApart();
    void shouldPrintANumberWiderThanItsBoxSmallerButWhole();
    // QTest calls the function with the _data suffix first, then runs the test once for each row
    // it added.
    void shouldNeverPrintANumberWithDigitsMissing_data();
    void shouldNeverPrintANumberWithDigitsMissing();
    void shouldShrinkTextBeforeCuttingItAndKeepItOffTheNextColumn_data();
    void shouldShrinkTextBeforeCuttingItAndKeepItOffTheNextColumn();
    void shouldGrowALabelWiderThanItsBoxFromItsAnchoredEdge_data();
    void shouldGrowALabelWiderThanItsBoxFromItsAnchoredEdge();
    void shouldEmbedALogoOnEveryPageOnce_data();
    void shouldEmbedALogoOnEveryPageOnce();
    void shouldMeasureTextAsTheFontEngineKernsIt_data();
    void shouldMeasureTextAsTheFontEngineKernsIt();
};

void tst_text_boxes::shouldClipADataFieldToItsBoxAndKeepAdjacentCellsApart()
{
    MemoryPipeline data({ QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("CIDADE_FORNECEDOR"),
        QStringLiteral("VALOR_COMPRA_BRUTO"), QStringLiteral("VALOR_ICMS") });
    const QString name = QStringLiteral("AGROPECUARIA SANTA TEREZINHA DO VALE VERDE LT");
    QCOMPARE(name.size(), 45);
    data.appendRow(
        { name, QStringLiteral("ARAGUAINA"), QStringLiteral("345.678,90"), QStringLiteral("4.148,15") });

    Report report(&data);
    report.setPageSetup(PageSetup::a4Landscape());
    report.detail().setHeight(2.9);
    const TextStyle left = textStyle(6, Qt::AlignLeft);
    const TextStyle right = textStyle(6, Qt::AlignRight);
    // The arguments are left, top, right and bottom. The name gets 22.5 mm and ends 1.7 mm before
    // the city; the ICMS value gets 6.3 mm and starts 1.4 mm after the value to its left.
    const QRectF nameBox = boxMillimetres(20.1, 0, 42.6, 2.9);
    const QRectF cityBox = boxMillimetres(44.3, 0, 63.7, 2.9);
    const QRectF valueBox = boxMillimetres(149.1, 0, 168.3, 2.9);
    const QRectF icmsBox = boxMillimetres(169.7, 0, 176.0, 2.9);
    report.detail().add<DataField>(nameBox, QStringLiteral("NOME_FORNECEDOR"), left);
    report.detail().add<DataField>(cityBox, QStringLiteral("CIDADE_FORNECEDOR"), left);
    report.detail().add<DataField>(valueBox, QStringLiteral("VALOR_COMPRA_BRUTO"), right);
    report.detail().add<DataField>(icmsBox, QStringLiteral("VALOR_ICMS"), right);

    // The widths at 6 points say that the texts overflow: the test is about that case.
    TextRuns runs;
    QVERIFY(runs.widthMillimetres(name, left.font) > nameBox.width() + 5);
    QVERIFY(runs.widthMillimetres(QStringLiteral("4.148,15"), right.font) > icmsBox.width());

    Document document;
    generateDocument(report, document);
    const auto pdf = printed(document, QStringLiteral("cells.pdf"));
    QVERIFY2(pdf.ok, qPrintable(pdf.error));

    // The words read back count from the page's edge, the boxes from its margin.
    const double margin = report.pageSetup().margins.left();
    const QList<QRectF> boxes = { nameBox, cityBox, valueBox, icmsBox };
    const QList<testsupport::PdfWord> words = pdf.wordsOnPage(0);
    QVERIFY(!words.isEmpty());
    for (const auto& word : words) {
        // Each word lies inside one cell: none runs over its neighbour or joins its text.
        bool inside = false;
        for (const QRectF& box : boxes) {
            const double boxLeft = margin + box.left();
            const double boxRight = margin + box.right();
            // The 0.2 mm of tolerance cannot bridge two cells: a word of the name may end at 42.8,
            // while the city's cell starts at 44.3. Both edges must fit the same box, so a word
            // that spans two cells fits neither.
            if (word.box.left() >= boxLeft - 0.2 && word.box.right() <= boxRight + 0.2)
                inside = true;
        }
        QVERIFY2(inside,
            qPrintable(
                QStringLiteral("%1 at %2–%3 mm").arg(word.text).arg(word.box.left()).arg(word.box.right())));
    }
    const QString text = pdf.pageText(0);
    QVERIFY2(text.contains(QStringLiteral("345.678,90 ")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("ARAGUAINA")), qPrintable(text));
    // Were the two right-hand cells joined, the 4 of 4.148,15 would follow the value at once and
    // read as one more decimal digit.
    QVERIFY2(!text.contains(QStringLiteral("345.678,904")), qPrintable(text));
    // The city is whole and apart from the name.
    QCOMPARE(pdf.find(QStringLiteral("ARAGUAINA")).size(), 1);
}

void tst_text_boxes::shouldPrintANumberWiderThanItsBoxSmallerButWhole()
{
    // A weight column of the synthetic layout: its leading digits cut off, -614.478,600 would read
    // as 4.478,600.
    MemoryPipeline data({ QStringLiteral("QUEBRA_RENDIMENTO"), QStringLiteral("CABECAS") });
    data.appendRow({ -614478.6, 5440.0 });
    Report report(&data);
    report.detail().setHeight(3);
    const TextStyle right = textStyle(7, Qt::AlignRight);
    const QRectF weightBox = boxMillimetres(95.8, 0, 105.6, 3);
    const QRectF headsBox = boxMillimetres(106.0, 0, 116.0, 3);
    report.detail().add<DataField>(
        weightBox, QStringLiteral("QUEBRA_RENDIMENTO"), right, QStringLiteral("#,0.000;-#,0.000"));
    report.detail().add<DataField>(headsBox, QStringLiteral("CABECAS"), right, QStringLiteral("#,0;-#,0"));
    // With a single row the sum equals the row's value, so the same number must appear twice, in
    // the detail and in the summary.
    report.summary().add<Calculation>(weightBox, QStringLiteral("QUEBRA_RENDIMENTO"),
        Calculation::Function::Sum, right, QStringLiteral("#,0.000;-#,0.000"));

    Document document;
    generateDocument(report, document);
    const auto pdf = printed(document, QStringLiteral("number.pdf"));
    QVERIFY2(pdf.ok, qPrintable(pdf.error));
    const double margin = report.pageSetup().margins.left();
    int numbers = 0;
    for (const auto& word : pdf.wordsOnPage(0)) {
        QString digits = word.text;
        // Without separators the comparison looks at sign and digits alone: -614.478,600 becomes
        // -614478600.
        digits.remove(QLatin1Char('.')).remove(QLatin1Char(','));
        // 478 stands in the middle of the number, so a copy that lost its leading digits is still
        // picked up: 4.478,600 becomes 4478600, contains 478 and then fails the comparison. The
        // heads, 5440, are passed over.
        if (!digits.contains(QStringLiteral("478")))
            continue;
        ++numbers;
        QCOMPARE(digits, QStringLiteral("-614478600"));
        QVERIFY2(word.box.left() >= margin + weightBox.left() - 0.2
                && word.box.right() <= margin + weightBox.right() + 0.2,
            qPrintable(
                QStringLiteral("%1 at %2–%3 mm").arg(word.text).arg(word.box.left()).arg(word.box.right())));
    }
    // The row's value and the summary's total.
    QCOMPARE(numbers, 2);
    // The neighbouring number must survive too; either thousands separator is accepted.
    QVERIFY(!pdf.find(QStringLiteral("5.440")).isEmpty() || !pdf.find(QStringLiteral("5,440")).isEmpty());
}

void tst_text_boxes::shouldGrowALabelWiderThanItsBoxFromItsAnchoredEdge_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRectF>("box");
    // The alignment travels as an int and becomes a Qt::Alignment again when the test builds the
    // style.
    QTest::addColumn<int>("alignment");
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    // The analytic layout's title and captions, and a centred heading.
    QTest::newRow("title, left") << QStringLiteral("Relatório Analítico (Abate / Matéria Prima)")
                                 << boxMillimetres(169.1 - 70, 10.3, 279.7 - 70, 16.3) << int(Qt::AlignLeft)
                                 << 16.0 << true << false;
    // The box is 6.8 mm wide and its right edge, 15.0, must stay put while the text grows to the
    // left.
    QTest::newRow("caption, right") << QStringLiteral("Empresa:") << boxMillimetres(8.2, 20.9, 15.0, 24.0)
                                    << int(Qt::AlignRight) << 8.0 << false << true;
    // The box is 6 mm wide around 103.0, so the text must stick out equally on both sides of that
    // point.
    QTest::newRow("heading, centred")
        << QStringLiteral("Comissão") << boxMillimetres(100.0, 47.6, 106.0, 51.0) << int(Qt::AlignHCenter)
        << 8.0 << false << false;
}

void tst_text_boxes::shouldGrowALabelWiderThanItsBoxFromItsAnchoredEdge()
{
    QFETCH(QString, text);
    QFETCH(QRectF, box);
    QFETCH(int, alignment);
    QFETCH(double, size);
    QFETCH(bool, bold);
    QFETCH(bool, italic);

    MemoryPipeline data({ QStringLiteral("N") });
    data.appendRow({ 1 });
    Report report(&data);
    report.setPageSetup(PageSetup::a4Landscape());
    // The band must hold the lowest box of the rows, which ends at 51.0.
    report.title().setHeight(60);
    const TextStyle labelStyle = textStyle(size, Qt::Alignment(alignment), bold, italic);
    report.title().add<Label>(box, text, labelStyle);
    TextRuns runs;
    const double width = runs.widthMillimetres(text, labelStyle.font);
    // The overflow must exceed the 0.5 mm allowed for the PDF below. A left or right label that
    // grew from the wrong edge would then move its anchored edge by more than the tolerance and be
    // noticed.
    QVERIFY2(width > box.width() + 0.5, qPrintable(QString::number(width)));

    Document document;
    generateDocument(report, document);
    // The page item is as wide as its text, grown from the anchored edge.
    const QList<PageItem> items = textItems(document, text);
    QCOMPARE(items.size(), 1);
    const QRectF drawn = items.front().box;
    const double margin = report.pageSetup().margins.left();
    // The page item's box counts from the page's corner, so the designed box is moved by the
    // margins. Only horizontal positions are compared.
    const QRectF designed = box.translated(margin, report.pageSetup().margins.top());
    QVERIFY2(drawn.width() >= width - 1e-6, qPrintable(QString::number(drawn.width())));
    if (alignment == Qt::AlignLeft)
        QVERIFY(qAbs(drawn.left() - designed.left()) < 1e-6);
    else if (alignment == Qt::AlignRight)
        QVERIFY(qAbs(drawn.right() - designed.right()) < 1e-6);
    else
        QVERIFY(qAbs(drawn.center().x() - designed.center().x()) < 1e-6);

    // The PDF prints it whole, from the same edge.
    const auto pdf = printed(document, QStringLiteral("label.pdf"));
    QVERIFY2(pdf.ok, qPrintable(pdf.error));
    QCOMPARE(pdf.pageText(0), text);
    const QList<testsupport::PdfWord> words = pdf.wordsOnPage(0);
    // The text may be several words, so its left end comes from the first word and its right end
    // from the last. Positions read from the PDF get 0.5 mm of tolerance, where the layout's own
    // boxes above get only rounding.
    const double inkLeft = words.front().box.left();
    const double inkRight = words.back().box.right();
    if (alignment == Qt::AlignLeft)
        QVERIFY2(qAbs(inkLeft - designed.left()) < 0.5, qPrintable(QString::number(inkLeft)));
    else if (alignment == Qt::AlignRight)
        QVERIFY2(qAbs(inkRight - designed.right()) < 0.5, qPrintable(QString::number(inkRight)));
    else
        QVERIFY2(qAbs((inkLeft + inkRight) / 2 - designed.center().x()) < 0.5,
            qPrintable(QString::number(inkLeft)));
}

void tst_text_boxes::shouldEmbedALogoOnEveryPageOnce_data()
{
    QTest::addColumn<bool>("decodedOnEveryPage");
    // Packed switches off setCachePages(), so the sharing of the picture is also checked when the
    // document does not keep its pages whole.
    QTest::addColumn<bool>("packed");
    QTest::newRow("one picture, pages kept whole") << false << false;
    QTest::newRow("read again for every page, pages kept whole") << true << false;
    QTest::newRow("read again for every page, pages packed") << true << true;
}

void tst_text_boxes::shouldEmbedALogoOnEveryPageOnce()
{
    QFETCH(bool, decodedOnEveryPage);
    QFETCH(bool, packed);
    const QByteArray bytes = logoBytes();

    MemoryPipeline data({ QStringLiteral("N") });
    // 60 rows of 2.9 mm take 174 mm and the header 18 mm, together 192 of the landscape page's 210
    // mm. At about 60 rows a page, 2400 rows fill the 40 pages that the check after the layout
    // asks for.
    for (int i = 0; i < 40 * 60; ++i)
        data.appendRow({ i });
    Report report(&data);
    report.setPageSetup(PageSetup::a4Landscape());
    report.setCachePages(!packed);
    report.pageHeader().setHeight(18);
    Image* logo
        = report.pageHeader().add<Image>(boxMillimetres(0.8, 0.8, 48.9, 17.2), QImage::fromData(bytes));
    // Each decoding gives a new QImage with its own cache key though the pixels are equal, so
    // sharing cannot rest on the key alone. The callback holds a plain pointer to the logo and a
    // reference to the bytes; both must live as long as the report can print, which includes the
    // export at the end.
    if (decodedOnEveryPage) {
        // As a design that asks the database for the company's logo each time the header prints.
        report.pageHeader().setBeforePrint(
            [logo, &bytes](const Record&) { logo->setImage(QImage::fromData(bytes)); });
    }
    report.detail().setHeight(2.9);
    report.detail().add<DataField>(
        boxMillimetres(0, 0, 20, 2.9), QStringLiteral("N"), textStyle(6, Qt::AlignRight));

    Document document;
    generateDocument(report, document);
    QVERIFY(document.pageCount() >= 40);

    // The document keeps one picture, shared by every page.
    QSet<qint64> keys;
    // Copies of one QImage share a cache key, while a picture decoded separately has another. A
    // single key over all pages therefore means that they share the same image data, not just
    // equal pixels.
    for (int i = 0; i < document.pageCount(); ++i) {
        for (const PageItem& item : document.page(i).items) {
            if (const ImageItem* image = item.asImage())
                keys.insert(image->image.cacheKey());
        }
    }
    QCOMPARE(keys.size(), 1);

    const QString file = m_dir.filePath(QStringLiteral("logo.pdf"));
    QVERIFY(writePdf(document, file));
    const ImageList images = listImages(file);
    // As many uses as pages shows that no page lost its logo; one distinct object shows that the
    // pages refer to the same data.
    QCOMPARE(images.uses, document.pageCount());
    // At three bytes a pixel the picture is 192,000 bytes before compression, so 40 copies would
    // come to 7.68 million. The limit of 400 KiB leaves room for one copy and the text.
    QCOMPARE(images.distinctObjects, 1);
    // One picture of 400 × 160 pixels, and 40 pages of numbers: far below a copy per page.
    QVERIFY2(QFileInfo(file).size() < 400 * 1024, qPrintable(QString::number(QFileInfo(file).size())));

    // Printing page by page without a document embeds it once as well.
    const QString streamed = m_dir.filePath(QStringLiteral("logo-streamed.pdf"));
    QVERIFY(exportPdf(report, streamed));
    QCOMPARE(listImages(streamed).distinctObjects, 1);
}

void tst_text_boxes::shouldNeverPrintANumberWithDigitsMissing_data()
{
    QTest::addColumn<bool>("neighbour");
    QTest::newRow("a total beside it: a fill mark") << true;
    QTest::newRow("free space beside it: runs into it") << false;
}

void tst_text_boxes::shouldNeverPrintANumberWithDigitsMissing()
{
    // The analytic layout's ICMS total (169.7–176.0, 6 bold) is too narrow for 127.068.909,27 even
    // at half its size; its neighbour on the left is the total of the values (149.1–168.3).
    QFETCH(bool, neighbour);
    MemoryPipeline data({ QStringLiteral("VALOR_COMPRA_BRUTO"), QStringLiteral("VALOR_ICMS") });
    // One row again, so each sum prints the row's own value.
    data.appendRow({ 10589075772.52, 127068909.27 });
    Report report(&data);
    report.setPageSetup(PageSetup::a4Landscape());
    report.summary().setHeight(3.7);
    const TextStyle bold = textStyle(6, Qt::AlignRight, true);
    const QRectF icmsBox = boxMillimetres(169.7, 0.5, 176.0, 3.0);
    report.summary().add<Calculation>(icmsBox, QStringLiteral("VALOR_ICMS"), Calculation::Function::Sum, bold,
        QStringLiteral("#,0.00;-#,0.00"));
    if (neighbour) {
        // This total ends at 168.3, 1.4 mm before the ICMS box, and so takes the room into which
        // the ICMS total would otherwise grow.
        report.summary().add<Calculation>(boxMillimetres(149.1, 0.5, 168.3, 3.0),
            QStringLiteral("VALOR_COMPRA_BRUTO"), Calculation::Function::Sum, bold,
            QStringLiteral("#,0.00;-#,0.00"));
    }
    TextRuns runs;
    // At 3 points, half the designed 6, the number is still wider than its 6.3 mm. This makes sure
    // that shrinking to half size is no way out and that the layout has to choose between the two
    // cases.
    TextStyle half = bold;
    half.font.pointSize = 3;
    QVERIFY(runs.widthMillimetres(QStringLiteral("127.068.909,27"), half.font) > icmsBox.width());

    Document document;
    generateDocument(report, document);
    const auto pdf = printed(document, QStringLiteral("total.pdf"));
    QVERIFY2(pdf.ok, qPrintable(pdf.error));
    const QList<testsupport::PdfWord> words = pdf.wordsOnPage(0);
    // With the neighbour there are its total and the fill mark; without it only the ICMS total,
    // which must stay a single word.
    QCOMPARE(words.size(), neighbour ? 2 : 1);

    // Digits print all together or not at all.
    const double margin = report.pageSetup().margins.left();
    for (const auto& word : words) {
        const QString where
            = QStringLiteral("%1 at %2–%3 mm").arg(word.text).arg(word.box.left()).arg(word.box.right());
        // A fill mark is accepted only where a neighbour blocks the growth. It must consist of #
        // signs alone, with no digit among them, and stay within its own box.
        if (word.text.contains(QLatin1Char('#'))) {
            QVERIFY2(neighbour, qPrintable(where));
            QCOMPARE(word.text, QString(word.text.size(), QLatin1Char('#')));
            QVERIFY2(word.box.left() >= margin + icmsBox.left() - 0.2
                    && word.box.right() <= margin + icmsBox.right() + 0.2,
                qPrintable(where));
            continue;
        }
        // Any other word must be one of the two totals in full; a remainder such as 068.909,27
        // matches neither.
        QVERIFY2(
            word.text == QStringLiteral("127.068.909,27") || word.text == QStringLiteral("10.589.075.772,52"),
            qPrintable(where));
        // The start tells the ICMS total from its neighbour, which begins with 10. The right edge
        // must hold within 0.3 mm while the left one passes the box, so the number grew to the
        // left only.
        if (word.text.startsWith(QStringLiteral("127"))) {
            // Into the free space on the left, from the box's right edge.
            QVERIFY2(!neighbour, qPrintable(where));
            QVERIFY2(qAbs(word.box.right() - (margin + icmsBox.right())) < 0.3, qPrintable(where));
            QVERIFY2(word.box.left() < margin + icmsBox.left(), qPrintable(where));
        }
    }
}

void tst_text_boxes::shouldShrinkTextBeforeCuttingItAndKeepItOffTheNextColumn_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("state");
    // True where the whole city must still be printed, false where even the smaller text has to be
    // cut.
    QTest::addColumn<bool>("cityWhole");
    QTest::newRow("a state a hair wider than its box")
        << QStringLiteral("Uberlândia") << QStringLiteral("MG") << true;
    QTest::newRow("a city wider than the room before the state")
        << QStringLiteral("Presidente Prudente") << QStringLiteral("SP") << true;
    QTest::newRow("a city too long even when smaller")
        << QStringLiteral("São José do Rio Preto da Serra Alta") << QStringLiteral("SP") << false;
}

void tst_text_boxes::shouldShrinkTextBeforeCuttingItAndKeepItOffTheNextColumn()
{
    // The analytic layout's city (44.3–63.7) and state (63.4–66.8) columns: their boxes overlap.
    QFETCH(QString, city);
    QFETCH(QString, state);
    QFETCH(bool, cityWhole);
    MemoryPipeline data({ QStringLiteral("CIDADE_FORNECEDOR"), QStringLiteral("UF_FORNECEDOR"),
        QStringLiteral("RASTREADO") });
    data.appendRow({ city, state, QStringLiteral("S") });
    Report report(&data);
    report.setPageSetup(PageSetup::a4Landscape());
    report.detail().setHeight(2.9);
    const TextStyle left = textStyle(6, Qt::AlignLeft);
    // The state's box is 3.4 mm wide and starts 0.3 mm before the city's box ends. Keeping the
    // city inside its own box would thus not be enough to keep it off the state.
    const QRectF stateBox = boxMillimetres(63.4, 0, 66.8, 2.9);
    report.detail().add<DataField>(
        boxMillimetres(44.3, 0, 63.7, 2.9), QStringLiteral("CIDADE_FORNECEDOR"), left);
    report.detail().add<DataField>(stateBox, QStringLiteral("UF_FORNECEDOR"), left);
    report.detail().add<DataField>(boxMillimetres(67.9, 0, 72.9, 2.9), QStringLiteral("RASTREADO"), left);

    Document document;
    generateDocument(report, document);
    // Shrinking has a floor of three quarters of the designed size: 6 points may become 4.5 but no
    // less. This holds for every text on the page, including the city that ends up cut.
    for (const PageItem& item : document.page(0).items) {
        if (item.asText())
            QVERIFY2(item.asText()->font().pointSize >= 6 * 0.75, qPrintable(item.asText()->text));
    }
    const auto pdf = printed(document, QStringLiteral("city.pdf"));
    QVERIFY2(pdf.ok, qPrintable(pdf.error));

    const double margin = report.pageSetup().margins.left();
    const QList<testsupport::PdfWord> states = pdf.find(state);
    // The state must be found as a word of its own, neither cut nor joined to the city.
    QCOMPARE(states.size(), 1);
    QVERIFY(states.first().box.right() <= margin + stateBox.right() + 0.2);
    // The next column's S stands alone as well, so the state did not run into it.
    QCOMPARE(pdf.find(QStringLiteral("S")).size(), 1);
    QStringList cityWords;
    for (const auto& word : pdf.wordsOnPage(0)) {
        // What starts at or after the state's left edge is the state or the S; the words that
        // remain belong to the city.
        if (word.box.left() >= margin + stateBox.left())
            continue;
        cityWords << word.text;
        // A blank apart from the state, so that the two never read as one word.
        QVERIFY2(word.box.right() < states.first().box.left() - 0.3,
            qPrintable(QStringLiteral("%1 ends at %2 mm").arg(word.text).arg(word.box.right())));
    }
    // Joined with blanks, the words give back the city as printed. A cut city must be a true
    // beginning of the original with more than ten characters: "São José do Rio" would pass, "São
    // José" with its eight would not. From here on this name hides the member function printed(),
    // which was called above.
    const QString printed = cityWords.join(QLatin1Char(' '));
    if (cityWhole)
        QCOMPARE(printed, city);
    else
        QVERIFY2(printed.size() > 10 && printed.size() < city.size() && city.startsWith(printed),
            qPrintable(printed));
}

MP_TEST(tst_text_boxes)
void tst_text_boxes::shouldMeasureTextAsTheFontEngineKernsIt_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("text");
    // Whether kerning must change the width of this text in this font. The expectation belongs to
    // the named family, so a font put in its place may fail the row.
    QTest::addColumn<bool>("kerned");
    QTest::newRow("kerned capitals") << QStringLiteral("Liberation Sans") << false
                                     << QStringLiteral("AVATAR Tâmara Wavy 1.234,56") << true;
    QTest::newRow("bold with accents")
        << QStringLiteral("Liberation Sans") << true << QStringLiteral("FÊMEAS ABATIDAS Vovô") << true;
    QTest::newRow("other alphabets and punctuation")
        << QStringLiteral("DejaVu Sans") << false << QStringLiteral("Ωμέγα — Москва “10 €”") << false;
}

void tst_text_boxes::shouldMeasureTextAsTheFontEngineKernsIt()
{
    // The widths the layout measures from its glyph tables are those the font engine gives the
    // whole string, kerning included.
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(QString, text);
    QFETCH(bool, kerned);
    // 1200 dots per inch are about 47.24 per millimetre.
    const double dotsPerMillimetre = 1200 / 25.4;
    FontSpec spec;
    spec.family = family;
    spec.bold = bold;
    spec.pointSize = 9;
    // 9 points are 3.175 mm, which makes 150 pixels at this resolution.
    const double pixels = spec.pointSize * 25.4 / 72 * dotsPerMillimetre;
    QFont font(family);
    font.setBold(bold);
    // Hinting would fit the glyphs to the pixel grid; without it the advances follow the font's
    // design.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPixelSize(qRound(pixels));
    QRawFont raw = QRawFont::fromFont(font);
    QVERIFY(raw.isValid());
    // QFont takes whole pixels only, so the exact size is set again on the raw font. At 9 points
    // both are 150, but another size could differ by a fraction.
    raw.setPixelSize(pixels);
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    // One glyph per character, so the advances summed below cover the whole string.
    QCOMPARE(glyphs.size(), text.size());
    double engine = 0;
    for (const QPointF& advance :
        raw.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances | QRawFont::UseDesignMetrics))
        engine += advance.x();
    // The same sum without kerning, for comparison with the one above.
    double plain = 0;
    for (const QPointF& advance : raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics))
        plain += advance.x();
    // Checks the row itself before the layout is measured: where kerning is expected the two sums
    // must differ, or the test would pass without covering it. Where none is expected they must be
    // equal.
    QCOMPARE(engine != plain, kerned);

    // TextRuns gets the same resolution as the raw font. The engine's sum is in pixels, so
    // dividing it by the dots per millimetre gives the unit of widthMillimetres(). QCOMPARE leaves
    // doubles only a tiny relative difference, so a missed kerning pair would fail.
    TextRuns runs(dotsPerMillimetre);
    QCOMPARE(runs.widthMillimetres(text, spec), engine / dotsPerMillimetre);
}

#include "tst_text_boxes.moc"
