/*
 * Checks that a report page keeps its layout in the three forms it can take: a PDF file, a painted
 * image and a binary stream. Each check builds its own page from items placed in millimetres,
 * writes or draws it, and then measures the result: words and boxes read back from the PDF, dark
 * pixels in the image, or fields read from the stream. Positions are compared with a tolerance,
 * because fonts and pixels do not fall exactly on the edge of a box. The only state shared between
 * checks is a temporary folder for the PDF files.
 */
#include "pdf_text.h"
#include "test_registry.h"

#include "report/document.h"
#include "report/page.h"
#include "report/pdf_output.h"
#include "report/text_runs.h"

#include <QDataStream>
#include <QFileInfo>
#include <QPainter>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QTemporaryDir>
#include <QTest>

using namespace report;
using testsupport::readPdfText;

class tst_page : public QObject {
    Q_OBJECT

private:
    // Removed with its contents when the test object goes. Each data row of the first test
    // overwrites the same box.pdf.
    QTemporaryDir m_dir;

    static PageItem text(const QString& value, const QRectF& box, Qt::Alignment alignment, double size = 8,
        bool bold = false, const QColor& color = Qt::black)
    {
        FontSpec font;
        font.pointSize = size;
        font.bold = bold;
        font.color = color;
        return makeTextItem(box, value, font, alignment);
    }

private slots:
    void shouldPlaceTextInsideItsBox_data();
    void shouldPlaceTextInsideItsBox();
    void shouldDrawTheSameLayoutAtAnyZoom_data();
    void shouldDrawTheSameLayoutAtAnyZoom();
    void shouldWriteEveryPageWithItsSizeAndEmbeddedSubsets();
    void shouldReadBackWhatTheArchiveStreamWrote();
    void shouldRefuseAnUnwritableFile();
};

// Negative numbers are marks, not places: -1 leaves that edge unchecked, and -2 on the left asks
// for the centre to be checked. The box starts at 20 and is 60 wide, so its edges are at 20 and 80
// and its centre at 50.
void tst_page::shouldPlaceTextInsideItsBox_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<double>("expectedLeft");
    QTest::addColumn<double>("expectedRight");
    QTest::newRow("left") << int(Qt::AlignLeft) << 20.0 << -1.0;
    QTest::newRow("right") << int(Qt::AlignRight) << -1.0 << 80.0;
    QTest::newRow("centred") << int(Qt::AlignHCenter) << -2.0 << -2.0;
}

void tst_page::shouldPlaceTextInsideItsBox()
{
    QFETCH(int, alignment);
    QFETCH(double, expectedLeft);
    QFETCH(double, expectedRight);

    Page page;
    page.sizeMillimetres = QSizeF(210, 297);
    page.items.push_back(text(QStringLiteral("1.234,50"), QRectF(20, 40, 60, 4), Qt::Alignment(alignment)));
    Document document;
    document.appendPage(page);
    const QString file = m_dir.filePath(QStringLiteral("box.pdf"));
    QVERIFY(writePdf(document, file));

    const auto pdf = readPdfText(file);
    QVERIFY2(pdf.ok, qPrintable(pdf.error));
    const auto word = pdf.first(QStringLiteral("1.234,50"));
    // Stops here if the word was not found, since its box would then mean nothing to the checks
    // below.
    QVERIFY(!word.text.isEmpty());
    QVERIFY2(qAbs(word.box.top() - 40) < 0.5, qPrintable(QString::number(word.box.top())));
    if (expectedLeft >= 0)
        QVERIFY2(qAbs(word.box.left() - expectedLeft) < 0.5, qPrintable(QString::number(word.box.left())));
    if (expectedRight >= 0)
        QVERIFY2(qAbs(word.box.right() - expectedRight) < 0.5, qPrintable(QString::number(word.box.right())));
    if (expectedLeft == -2.0)
        QVERIFY(qAbs(word.box.center().x() - 50) < 0.5);
}

void tst_page::shouldDrawTheSameLayoutAtAnyZoom_data()
{
    QTest::addColumn<double>("pixelsPerMillimetre");
    // There are 25.4 mm to the inch, so 96 dots per inch make about 3.78 pixels per millimetre.
    QTest::newRow("screen at 100%") << 96 / 25.4;
    QTest::newRow("screen at 150%") << 1.5 * 96 / 25.4;
    QTest::newRow("thumbnail") << 1.0;
}

void tst_page::shouldDrawTheSameLayoutAtAnyZoom()
{
    QFETCH(double, pixelsPerMillimetre);
    Page page;
    page.sizeMillimetres = QSizeF(100, 30);
    page.items.push_back(text(QStringLiteral("9.876.543,21"), QRectF(20, 10, 60, 5), Qt::AlignRight, 10));
    // Rounded up so that the whole page fits: at 3.78 pixels per millimetre, 100 x 30 mm needs
    // 377.95 x 113.4 pixels and gets 378 x 114.
    QImage image(qCeil(100 * pixelsPerMillimetre), qCeil(30 * pixelsPerMillimetre), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawPage(page, painter, pixelsPerMillimetre);
    painter.end();

    // The ink ends at the box's right edge and starts about where the text's width at 1200 dpi
    // says, whatever the zoom.
    int left = image.width();
    // Starts below any column, as left starts beyond the last one, so the first dark pixel sets
    // both. If right is still -1 after the scan, nothing was drawn.
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only clearly darkened pixels count as ink; the faintest grey of smoothed edges would
            // widen the text.
            if (qGray(image.pixel(x, y)) < 224) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    QVERIFY(right >= 0);
    // Half a millimetre for the font plus one and a half pixels for the grid: 2 mm for the
    // thumbnail, about 0.9 mm at 100%.
    const double tolerance = 0.5 + 1.5 / pixelsPerMillimetre;
    // right is the index of the last dark column, so its outer edge lies one pixel further on.
    QVERIFY2(qAbs((right + 1) / pixelsPerMillimetre - 80) < tolerance, qPrintable(QString::number(right)));
    TextRuns runs;
    // The text is aligned to the right, so its left edge should lie its own width before 80.
    const double width
        = runs.widthMillimetres(QStringLiteral("9.876.543,21"), page.items.front().asText()->font());
    QVERIFY2(qAbs(left / pixelsPerMillimetre - (80 - width)) < tolerance, qPrintable(QString::number(left)));
}

void tst_page::shouldWriteEveryPageWithItsSizeAndEmbeddedSubsets()
{
    Document document;
    Page portrait;
    portrait.sizeMillimetres = QSizeF(210, 297);
    portrait.items.push_back(text(QStringLiteral("Matéria-Prima"), QRectF(10, 10, 50, 5), Qt::AlignLeft, 10));
    // A character the report font lacks goes through Qt's font fallback.
    portrait.items.push_back(text(QStringLiteral("Ação ✓"), QRectF(10, 20, 50, 5), Qt::AlignLeft, 10));
    Page landscape;
    landscape.sizeMillimetres = QSizeF(297, 210);
    landscape.items.push_back(text(QStringLiteral("Página"), QRectF(250, 190, 30, 5), Qt::AlignRight));
    document.appendPage(portrait);
    document.appendPage(landscape);
    const QString file = m_dir.filePath(QStringLiteral("pages.pdf"));
    QVERIFY(writePdf(document, file));

    const auto pdf = readPdfText(file);
    QCOMPARE(pdf.pageCount(), 2);
    QVERIFY(qAbs(pdf.pageSizes[0].width() - 210) < 0.5 && qAbs(pdf.pageSizes[0].height() - 297) < 0.5);
    QVERIFY(qAbs(pdf.pageSizes[1].width() - 297) < 0.5 && qAbs(pdf.pageSizes[1].height() - 210) < 0.5);
    QCOMPARE(pdf.pageText(0), QStringLiteral("Matéria-Prima Ação ✓"));
    // The box starts at 250 and is 30 wide, which puts the right edge of the text at 280; the 1
    // selects the second page.
    QVERIFY(qAbs(pdf.first(QStringLiteral("Página"), 1).box.right() - 280) < 0.5);

    // Every font is embedded. Qt writes only the glyphs used but does not tag subset names with
    // the "ABCDEF+" prefix, so pdffonts says "no" under "sub": the file's size shows the subset.
    const QStringList fonts = testsupport::pdfFonts(file).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    // Without this an empty list would skip the loop below and pass.
    QVERIFY(!fonts.isEmpty());
    // The three words are the emb, sub and uni columns of pdffonts. The last must also be "yes":
    // it stands for the map back to Unicode that lets the text be searched and copied.
    for (const QString& line : fonts)
        QVERIFY2(line.contains(QRegularExpression(QStringLiteral("\\syes\\s+(yes|no)\\s+yes\\s"))),
            qPrintable(line));
    QVERIFY2(QFileInfo(file).size() < 40000, "a whole font was embedded");
}

void tst_page::shouldReadBackWhatTheArchiveStreamWrote()
{
    Page page;
    page.sizeMillimetres = QSizeF(297, 210);
    page.items.push_back(text(QStringLiteral("Abate"), QRectF(2.6, 1.9, 20, 4),
        Qt::AlignRight | Qt::AlignVCenter, 10, true, Qt::white));
    // No kind is set, so the check further down for a rectangle also fixes the default of
    // ShapeItem.
    ShapeItem box;
    box.brushColor = Qt::black;
    box.penStyle = Qt::NoPen;
    const QRectF boxPlace(0, 0.8, 196.3, 5.8);
    page.items.push_back(PageItem { boxPlace, box });
    ImageItem image;
    image.image = QImage(8, 4, QImage::Format_RGB32);
    image.image.fill(Qt::red);
    image.keepAspectRatio = true;
    page.items.push_back(PageItem { QRectF(0.8, 0.8, 48.1, 16.4), image });

    QByteArray bytes;
    {
        // The inner block ends the writing stream before its bytes are read.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << page;
    }
    QDataStream in(bytes);
    Page read;
    in >> read;
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(read.sizeMillimetres, page.sizeMillimetres);
    QCOMPARE(read.items.size(), std::size_t(3));
    const TextItem* label = read.items[0].asText();
    QVERIFY(label);
    QCOMPARE(label->text, QStringLiteral("Abate"));
    QCOMPARE(label->font().color, QColor(Qt::white));
    QVERIFY(label->font().bold);
    QCOMPARE(label->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    QVERIFY(read.items[1].isShape(ShapeItem::Kind::Rectangle));
    QCOMPARE(read.items[1].asShape()->penStyle, Qt::NoPen);
    QCOMPARE(read.items[1].box, boxPlace);
    const ImageItem* picture = read.items[2].asImage();
    QVERIFY(picture);
    QCOMPARE(picture->image.pixelColor(3, 2), QColor(Qt::red));
    QVERIFY(picture->keepAspectRatio);

    // A truncated stream ends in an error, not in a page of garbage.
    QDataStream truncated(bytes.left(bytes.size() / 2));
    Page partial;
    truncated >> partial;
    // Any status but Ok will do, since where the cut falls decides which read fails first.
    QVERIFY(truncated.status() != QDataStream::Ok);
}

// The folders in the path do not exist, so the file cannot be opened. writePdf() must return false
// and also fill in the message; callers that do not want one leave the pointer out.
void tst_page::shouldRefuseAnUnwritableFile()
{
    Document document;
    QString error;
    QVERIFY(!writePdf(document, m_dir.filePath(QStringLiteral("missing/folder/x.pdf")), &error));
    QVERIFY(!error.isEmpty());
}

// The class is defined in a source file, so the moc output has to be included below it; Qt Test
// finds the slots through that meta-object.
MP_TEST(tst_page)
#include "tst_page.moc"
