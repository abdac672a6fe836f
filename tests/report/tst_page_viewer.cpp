/*
 * Drives the page viewer widget against documents that are filled page by page, and checks the
 * page shown, the status text, zoom, scrolling, thumbnails and printing. Each test builds its own
 * document and viewer, with the document declared first so that it outlives the viewer. Pages
 * carry a black block that grows with the page number, so a test can tell from pixels alone which
 * page was drawn. Appending pages in several steps stands for a report still being generated, and
 * marking the document complete ends that state.
 */
#include "pdf_text.h"
#include "report/document.h"
#include "report/page.h"
#include "report/page_viewer.h"
#include "test_registry.h"
#include "ui/modal_seam.h"

#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using report::Document;
using report::makeTextItem;
using report::Page;
using report::PageItem;
using report::PageViewer;
using report::ShapeItem;

namespace {

// An A4 page with a black block whose width tells the pages apart: page N has a block N cm wide
// at 20 mm from the left and top.
Page numberedPage(int number)
{
    Page page;
    page.sizeMillimetres = QSizeF(210, 297);
    ShapeItem block;
    block.brushColor = Qt::black;
    // The block spans 20 to 30 mm from the top, which is why the measurements sample the row at 25
    // mm. It fits the sheet up to page 19 (20 + 190 = 210 mm); beyond that its width would no
    // longer tell pages apart.
    page.items.push_back(PageItem { QRectF(20, 20, 10.0 * number, 10), block });
    page.items.push_back(makeTextItem(QRectF(20, 40, 100, 6), QStringLiteral("Página %1").arg(number)));
    return page;
}

// Numbers continue from the current page count, read again on each turn: two calls with a count of
// 2 give pages 1 to 4, and after a clear the numbering starts over.
void appendPages(Document& document, int count)
{
    for (int i = 0; i < count; ++i)
        document.appendPage(numberedPage(document.pageCount() + 1));
}

// Width in pixels of the black block of a rendered page, measured along its middle row.
int blockWidth(const QPixmap& pixmap, double pixelsPerMillimetre)
{
    const QImage image = pixmap.toImage();
    const double ratio = pixmap.devicePixelRatio();
    // The image holds device pixels while the scale counts logical ones, hence the ratio: at 4
    // pixels per millimetre and a ratio of 2 the row is 25 * 4 * 2 = 200. The pixmap must be tall
    // enough to contain that row.
    const int y = qRound(25 * pixelsPerMillimetre * ratio);
    int width = 0;
    for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 64)
            ++width;
    // Back to logical pixels, so callers can compare with millimetres times the scale.
    return qRound(width / ratio);
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name plus
// "_data", so those two must be renamed together.
class TestPageViewer : public QObject {
    Q_OBJECT

private slots:
    void shouldShowFirstPageWhileTheRestIsGenerated();
    void shouldPageAndStopAtTheEnds();
    void shouldReachPageAskedBeforeItIsGenerated();
    void shouldKeepPageShownWhileReportIsGeneratedAgain();
    void shouldZoom_data();
    void shouldZoom();
    void shouldDrawThePageShown();
    void shouldScrollWithinThePage();
    void shouldGoToPageClickedInThumbnails();
    void shouldPrintWholeDocumentThroughPrintDialog();
};

void TestPageViewer::shouldShowFirstPageWhileTheRestIsGenerated()
{
    Document document;
    PageViewer viewer;
    viewer.resize(800, 600);
    // The spies are attached before the document is set, so the signal for the first page to
    // arrive is counted too.
    QSignalSpy pageChanged(&viewer, &PageViewer::pageChanged);
    QSignalSpy statusChanged(&viewer, &PageViewer::statusChanged);
    viewer.setDocument(&document);
    QCOMPARE(viewer.absolutePageNumber(), 0);

    appendPages(document, 1);
    QCOMPARE(viewer.absolutePageNumber(), 1);
    QCOMPARE(pageChanged.count(), 1);
    QCOMPARE(pageChanged.last().at(0).toInt(), 1);
    QCOMPARE(viewer.status(), QStringLiteral("Página 1 - gerando a página 2..."));

    // Eleven more pages make twelve. Growth alone must neither move the viewer nor emit another
    // page change.
    appendPages(document, 11);
    QCOMPARE(viewer.absolutePageNumber(), 1);
    QCOMPARE(pageChanged.count(), 1);
    document.markComplete();
    QCOMPARE(viewer.status(), QStringLiteral("Página 1 de 12"));
    QCOMPARE(statusChanged.last().at(0).toString(), QStringLiteral("Página 1 de 12"));
}

void TestPageViewer::shouldPageAndStopAtTheEnds()
{
    Document document;
    appendPages(document, 5);
    document.markComplete();
    PageViewer viewer;
    viewer.resize(800, 600);
    viewer.setDocument(&document);
    // Attached after the document is set, so the list below starts with the first navigation call
    // and not with the opening page.
    QSignalSpy pageChanged(&viewer, &PageViewer::pageChanged);

    viewer.nextPage();
    QCOMPARE(viewer.absolutePageNumber(), 2);
    viewer.lastPage();
    QCOMPARE(viewer.absolutePageNumber(), 5);
    viewer.nextPage();
    QCOMPARE(viewer.absolutePageNumber(), 5);
    viewer.priorPage();
    QCOMPARE(viewer.absolutePageNumber(), 4);
    viewer.gotoPage(3);
    QCOMPARE(viewer.absolutePageNumber(), 3);
    QCOMPARE(viewer.status(), QStringLiteral("Página 3 de 5"));
    viewer.firstPage();
    viewer.priorPage();
    QCOMPARE(viewer.absolutePageNumber(), 1);

    // Numbers outside the report stop at its ends and still tell the page shown.
    viewer.gotoPage(99);
    QCOMPARE(viewer.absolutePageNumber(), 5);
    viewer.gotoPage(-4);
    QCOMPARE(viewer.absolutePageNumber(), 1);

    QList<int> shown;
    for (const auto& arguments : pageChanged)
        shown << arguments.at(0).toInt();
    // One signal per navigation call, even where the page stays: the second 5 is nextPage at the
    // end, and the second 1 in a row is priorPage at the start.
    QCOMPARE(shown, (QList<int> { 2, 5, 5, 4, 3, 1, 1, 5, 1 }));
}

void TestPageViewer::shouldReachPageAskedBeforeItIsGenerated()
{
    Document document;
    appendPages(document, 2);
    PageViewer viewer;
    viewer.resize(800, 600);
    viewer.setDocument(&document);

    // Page 4 does not exist yet, so the viewer stops at page 2 but remembers the request and moves
    // on once the page arrives.
    viewer.gotoPage(4);
    QCOMPARE(viewer.absolutePageNumber(), 2);
    appendPages(document, 2);
    QCOMPARE(viewer.absolutePageNumber(), 4);

    // Which page is last is unknown while pages still arrive, so the viewer stays on page 4
    // through pages 5 to 7 and jumps only when the document is complete.
    viewer.lastPage();
    appendPages(document, 3);
    QCOMPARE(viewer.absolutePageNumber(), 4);
    document.markComplete();
    QCOMPARE(viewer.absolutePageNumber(), 7);
}

void TestPageViewer::shouldKeepPageShownWhileReportIsGeneratedAgain()
{
    Document document;
    appendPages(document, 4);
    document.markComplete();
    PageViewer viewer;
    viewer.resize(800, 600);
    viewer.setDocument(&document);
    viewer.gotoPage(3);

    document.clear();
    viewer.repaint(); // no page to draw for a moment: must not touch a missing page
    appendPages(document, 4);
    document.markComplete();

    QCOMPARE(viewer.absolutePageNumber(), 3);
    QCOMPARE(viewer.status(), QStringLiteral("Página 3 de 4"));
    // renderedPage counts from zero while absolutePageNumber counts from one: index 2 is page 3,
    // whose block is 30 mm wide.
    QCOMPARE(blockWidth(viewer.renderedPage(2), viewer.pixelsPerMillimetre()),
        qRound(30 * viewer.pixelsPerMillimetre()));
}

void TestPageViewer::shouldZoom_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("percentage");

    // The percentage is read only for the Percentage setting, so the 0 in the first two rows has
    // no effect.
    QTest::newRow("page width") << int(PageViewer::ZoomSetting::PageWidth) << 0;
    QTest::newRow("whole page") << int(PageViewer::ZoomSetting::WholePage) << 0;
    QTest::newRow("10%") << int(PageViewer::ZoomSetting::Percentage) << 10;
    QTest::newRow("100%") << int(PageViewer::ZoomSetting::Percentage) << 100;
    QTest::newRow("150%") << int(PageViewer::ZoomSetting::Percentage) << 150;
}

void TestPageViewer::shouldZoom()
{
    QFETCH(int, setting);
    QFETCH(int, percentage);

    Document document;
    appendPages(document, 1);
    PageViewer viewer;
    viewer.resize(800, 600);
    // The window must be shown before measuring, so that the viewport has its final size when the
    // zoom is worked out.
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    viewer.setDocument(&document);

    const auto zoom = static_cast<PageViewer::ZoomSetting>(setting);
    if (zoom == PageViewer::ZoomSetting::Percentage)
        viewer.setZoomPercentage(percentage);
    else
        viewer.setZoomSetting(zoom);

    const double scale = viewer.pixelsPerMillimetre();
    const QSize view = viewer.viewport()->size();
    const int dead = viewer.deadSpace();
    switch (zoom) {
    case PageViewer::ZoomSetting::PageWidth:
        // The page plus the dead space on both sides fills the view to within a pixel. At that
        // scale an A4 page is taller than the window, so only vertical scrolling remains.
        QVERIFY(qAbs(210 * scale + 2 * dead - view.width()) < 1);
        QCOMPARE(viewer.horizontalScrollBar()->maximum(), 0);
        QVERIFY(viewer.verticalScrollBar()->maximum() > 0);
        break;
    case PageViewer::ZoomSetting::WholePage:
        QVERIFY(297 * scale + 2 * dead <= view.height() + 1);
        QCOMPARE(viewer.verticalScrollBar()->maximum(), 0);
        break;
    case PageViewer::ZoomSetting::Percentage:
        // There are 25.4 mm to the inch: at 96 dpi and 150% this gives 96 / 25.4 * 1.5, about 5.67
        // pixels per millimetre.
        QCOMPARE(scale, viewer.logicalDpiX() / 25.4 * percentage / 100.0);
        // The lower bound of 0 covers a page shorter than the view, as at 10%, where 297 mm take
        // only about 112 pixels at 96 dpi.
        QCOMPARE(viewer.verticalScrollBar()->maximum(),
            std::max(0, qRound(297 * scale) + 2 * dead - viewer.clientHeight()));
        break;
    }
    // The page is drawn at that zoom: the 1 cm block of page 1 is 10 mm wide on screen.
    QVERIFY(qAbs(blockWidth(viewer.renderedPage(0), scale) - 10 * scale) <= 1.5);
}

void TestPageViewer::shouldDrawThePageShown()
{
    Document document;
    appendPages(document, 3);
    PageViewer viewer;
    viewer.resize(900, 700);
    viewer.setZoomPercentage(100);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    viewer.setDocument(&document);
    viewer.gotoPage(3);

    // The block of page 3 (3 cm) appears on the screen at 20 mm from the page's corner.
    const double scale = viewer.pixelsPerMillimetre();
    const QImage screen = viewer.viewport()->grab().toImage();
    // The page's corner lies deadSpace pixels inside the viewport. The scan starts 5 pixels before
    // the block, so a block drawn slightly too far left is still counted whole.
    const int left = viewer.deadSpace() + qRound(20 * scale);
    const int y = viewer.deadSpace() + qRound(25 * scale);
    int width = 0;
    for (int x = left - 5; x < screen.width(); ++x)
        if (qGray(screen.pixel(x, y)) < 64)
            ++width;
    QVERIFY2(qAbs(width - 30 * scale) <= 2, qPrintable(QString::number(width)));
}

void TestPageViewer::shouldScrollWithinThePage()
{
    Document document;
    appendPages(document, 2);
    PageViewer viewer;
    viewer.resize(600, 400);
    viewer.setZoomPercentage(150);
    viewer.setDocument(&document);

    QScrollBar* vertical = viewer.verticalScrollBar();
    QCOMPARE(viewer.verticalBottom(), vertical->maximum());
    // The scroll bar clamps values above its maximum, so asking for 500 more must end exactly at
    // the bottom.
    vertical->setValue(vertical->maximum() + 500);
    QCOMPARE(vertical->value(), viewer.verticalBottom());
    // A new page starts at its top.
    viewer.nextPage();
    QCOMPARE(vertical->value(), 0);
}

void TestPageViewer::shouldGoToPageClickedInThumbnails()
{
    Document document;
    appendPages(document, 4);
    PageViewer viewer;
    viewer.resize(900, 700);
    viewer.setDocument(&document);
    viewer.setThumbnailsVisible(true);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));

    auto* thumbnails = viewer.findChild<QListWidget*>();
    QVERIFY(thumbnails);
    QVERIFY(thumbnails->isVisible());
    QCOMPARE(thumbnails->count(), 4);
    // The list stands beside the page area and does not cover it.
    QVERIFY(thumbnails->geometry().right() < viewer.viewport()->geometry().left());

    const QRect third = thumbnails->visualItemRect(thumbnails->item(2));
    QVERIFY(third.isValid());
    // visualItemRect gives viewport coordinates, so the click goes to the list's viewport and not
    // to the list itself.
    QTest::mouseClick(thumbnails->viewport(), Qt::LeftButton, {}, third.center());
    QCOMPARE(viewer.absolutePageNumber(), 3);

    viewer.nextPage();
    // The link works both ways: moving the viewer to page 4 selects row 3, counted from zero.
    QCOMPARE(thumbnails->currentRow(), 3);
}

void TestPageViewer::shouldPrintWholeDocumentThroughPrintDialog()
{
    // Given a report still being generated, with a way to finish it at once
    Document document;
    appendPages(document, 2);
    PageViewer viewer;
    viewer.setDocument(&document);
    // Adds three pages to the two already there; the five pages expected in the PDF show that
    // printing ran this first.
    viewer.setFinisher([&] {
        appendPages(document, 3);
        document.markComplete();
    });
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("printed.pdf"));
    int printDialogs = 0;
    // Stands in for the user: the print dialog is accepted without being shown, after its printer
    // is pointed at a PDF file. Any other dialog runs as usual.
    ui::ModalSeam::setHandler([&](QDialog& dialog) {
        auto* printDialog = qobject_cast<QPrintDialog*>(&dialog);
        if (!printDialog)
            return dialog.exec();
        ++printDialogs;
        printDialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        printDialog->printer()->setOutputFileName(fileName);
        return int(QDialog::Accepted);
    });

    // When the user prints from the viewer
    viewer.print();
    // The handler captures locals by reference and must not outlive this test.
    ui::ModalSeam::setHandler({});

    // Then every page of the finished report is printed
    QCOMPARE(printDialogs, 1);
    const testsupport::PdfText printed = testsupport::readPdfText(fileName);
    QVERIFY2(printed.ok, qPrintable(printed.error));
    QCOMPARE(printed.pageCount(), 5);
    QCOMPARE(printed.first(QStringLiteral("5"), 4).text, QStringLiteral("5"));
}

MP_TEST(TestPageViewer)
#include "tst_page_viewer.moc"
