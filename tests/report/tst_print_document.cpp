/*
 * Prints and exports small documents, then reads the resulting files back to check what came out.
 * The tests build a document with numberedPages() and install a handler in ui::ModalSeam that
 * plays the user: it receives the dialog printDocument() or writePdf() opens and returns the
 * dialog result. The handler has to be installed before the call, since the dialog runs inside it.
 * Values seen in the handler go into locals captured by reference and are checked once the call
 * has returned. cleanup() takes the handler away after each test.
 */
#include "pdf_text.h"
#include "test_registry.h"

#include "report/archive.h"
#include "report/document.h"
#include "report/pdf_output.h"
#include "report/print_document.h"
#include "ui/modal_seam.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRectF>
#include <QScopeGuard>
#include <QSizeF>
#include <QTemporaryDir>
#include <QTest>

using namespace report;
using namespace Qt::StringLiterals;

namespace {

// Appends count landscape pages to the caller's document, each with one text, "pagina1" up to
// "paginaN", so a page read back from a file tells which one it was. The document is marked
// complete, and the pointer returned is the one passed in; no ownership changes hands.
Document* numberedPages(Document* document, int count)
{
    for (int number = 1; number <= count; ++number) {
        Page page;
        page.sizeMillimetres = QSizeF(297, 210);
        page.items.push_back(makeTextItem(QRectF(20, 20, 40, 5), QStringLiteral("pagina%1").arg(number)));
        document->appendPage(page);
    }
    document->markComplete();
    return document;
}

// The file the print dialog offers for printing to a file, in its file field.
QString offeredFile(const QPrintDialog& dialog)
{
    // The field is found by its object name, so a dialog that has no such field gives an empty
    // string instead of a crash.
    const auto* field = dialog.findChild<QLineEdit*>(u"filename"_s);
    return field ? field->text() : QString();
}

} // namespace

// Q_OBJECT in a .cpp file needs the .moc include at the end, or the slots would have no
// meta-object code to link with.
class tst_print_document : public QObject {
    Q_OBJECT

private:
    // Shared by the test functions, so each one writes under a file name of its own. The folder
    // goes away with the test object.
    QTemporaryDir m_dir;

private slots:
    // Runs after each test function, also after a failed one. The handlers capture locals of the
    // test by reference, so one left installed would reach into a stack frame that is gone.
    void cleanup() { ui::ModalSeam::setHandler({}); }
    void shouldPrintTheChosenPageRangeAndCopiesToAFile();
    void shouldOpenOnTheDefaultPrinterAndPrintToTheFileChosen();
    void shouldOfferAFileInAFolderThatExists_data();
    void shouldOfferAFileInAFolderThatExists();
    void shouldWriteAnArchiveWhenTheFileIsNamedSo();
    void shouldPrintNothingWhenTheDialogIsCancelled();
    void shouldShowProgressAndLeaveNoFileWhenCancelled_data();
    void shouldShowProgressAndLeaveNoFileWhenCancelled();
};

void tst_print_document::shouldPrintTheChosenPageRangeAndCopiesToAFile()
{
    Document document;
    numberedPages(&document, 5);
    const QString file = m_dir.filePath(QStringLiteral("printed.pdf"));
    // Hides the helper of the same name, which is why the handler calls ::offeredFile. QVERIFY and
    // QCOMPARE leave through a plain return, which a handler returning int cannot do, so it only
    // records and the checks come later.
    QString offeredFile;
    int maximumPage = 0;
    bool rangeOffered = false;
    ui::ModalSeam::setHandler([&](QDialog& dialog) {
        auto* printDialog = qobject_cast<QPrintDialog*>(&dialog);
        // Dialogs other than the print dialog run as they normally would.
        if (!printDialog)
            return dialog.exec();
        QPrinter* printer = printDialog->printer();
        offeredFile = ::offeredFile(*printDialog);
        maximumPage = printDialog->maxPage();
        rangeOffered = printDialog->testOption(QAbstractPrintDialog::PrintPageRange);
        // The user picks pages 2 to 3, two copies, into a PDF file.
        printer->setOutputFileName(file);
        // The range only counts with PageRange set; setFromTo() is 1-based and includes both ends,
        // so 2 and 3 give two pages.
        printer->setPrintRange(QPrinter::PageRange);
        printer->setFromTo(2, 3);
        printer->setCopyCount(2);
        return int(QDialog::Accepted);
    });

    QString error;
    QVERIFY2(printDocument(document, nullptr, &error), qPrintable(error));
    QCOMPARE(offeredFile, defaultPdfFileName());
    QVERIFY(offeredFile.endsWith(QStringLiteral("/Report.pdf")));
    QVERIFY(defaultArchiveFileName().endsWith(QStringLiteral("/ReportArchive.raf")));
    QCOMPARE(maximumPage, 5);
    QVERIFY(rangeOffered);

    const auto pdf = testsupport::readPdfText(file);
    QVERIFY2(pdf.ok, qPrintable(pdf.error));
    // Two pages times two copies. The copies come out collated, as 2, 3, 2, 3, so the third page
    // in the file is "pagina2" again.
    QCOMPARE(pdf.pageCount(), 4);
    QCOMPARE(pdf.pageText(0), QStringLiteral("pagina2"));
    QCOMPARE(pdf.pageText(1), QStringLiteral("pagina3"));
    QCOMPARE(pdf.pageText(2), QStringLiteral("pagina2"));
    // The sheet takes the 297 mm width of the document's landscape pages, and the text keeps its
    // 20 mm left edge, so nothing was scaled or moved on the way.
    QVERIFY(qAbs(pdf.pageSizes[0].width() - 297) < 0.5);
    QVERIFY(qAbs(pdf.first(QStringLiteral("pagina2")).box.left() - 20) < 0.5);
}

void tst_print_document::shouldOpenOnTheDefaultPrinterAndPrintToTheFileChosen()
{
    Document document;
    numberedPages(&document, 2);
    const QString file = m_dir.filePath(u"chosen.pdf"_s);
    // Where a printer goes when nobody chooses: this machine's default destination.
    const QPrinter untouched(QPrinter::HighResolution);
    // Starts with a text that no printer reports, so the later comparison with an empty name also
    // proves that the handler ran.
    QString handedFile = u"not seen"_s;
    QPrinter::OutputFormat handedFormat {};
    QString handedPrinter;
    QString offered;
    ui::ModalSeam::setHandler([&](QDialog& dialog) {
        auto* printDialog = qobject_cast<QPrintDialog*>(&dialog);
        if (!printDialog)
            return dialog.exec();
        const QPrinter& printer = *printDialog->printer();
        handedFile = printer.outputFileName();
        handedFormat = printer.outputFormat();
        handedPrinter = printer.printerName();
        // The user picks printing to a file, types its name over the one offered and prints.
        dialog.show();
        // show() instead of exec() keeps control here, so the handler can work the widgets itself.
        auto* destinations = dialog.findChild<QComboBox*>(u"printers"_s);
        auto* fileField = dialog.findChild<QLineEdit*>(u"filename"_s);
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        // Rejecting makes printDocument() return false, and the test fails at its check instead of
        // on a null pointer.
        if (!destinations || !fileField || !buttons)
            return int(QDialog::Rejected);
        // Printing to a file is taken to be the last entry of the destination list.
        destinations->setCurrentIndex(destinations->count() - 1);
        offered = fileField->text();
        // insert() replaces the selection, so the offered path has to be selected first or the new
        // one would be added to it.
        fileField->selectAll();
        fileField->insert(file);
        // Clicking OK goes through the dialog's own acceptance, and result() then tells whether it
        // agreed.
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        return dialog.result();
    });

    QString error;
    QVERIFY2(printDocument(document, nullptr, &error), qPrintable(error));

    // The dialog opened on the printer, with no file set, and offered "Report.pdf" for a file
    QCOMPARE(handedFile, QString());
    QCOMPARE(handedFormat, untouched.outputFormat());
    QCOMPARE(handedPrinter, untouched.printerName());
    QCOMPARE(offered, defaultPdfFileName());
    const auto pdf = testsupport::readPdfText(file);
    QVERIFY2(pdf.ok, qPrintable(pdf.error));
    QCOMPARE(pdf.pageCount(), 2);
    QCOMPARE(pdf.pageText(1), u"pagina2"_s);
}

void tst_print_document::shouldOfferAFileInAFolderThatExists_data()
{
    QTest::addColumn<bool>("documentsFolder");
    QTest::newRow("account with a documents folder") << true;
    QTest::newRow("fresh account without one") << false;
}

void tst_print_document::shouldOfferAFileInAFolderThatExists()
{
    // The dialog refuses to print to a file in a folder that does not exist.
    QFETCH(bool, documentsFolder);
    QTemporaryDir home;
    if (documentsFolder)
        QVERIFY(QDir(home.path()).mkdir(u"Documents"_s));
    // The variable belongs to the whole process. The guard puts it back on each way out, including
    // the early return of a failing check.
    const QByteArray ownHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", ownHome); });
    QString offered;
    ui::ModalSeam::setHandler([&](QDialog& dialog) {
        if (auto* printDialog = qobject_cast<QPrintDialog*>(&dialog))
            offered = offeredFile(*printDialog);
        // Only the offer matters here, so the dialog is turned down and printDocument() is
        // expected to return false.
        return int(QDialog::Rejected);
    });

    Document document;
    numberedPages(&document, 1);
    QString error;
    QVERIFY(!printDocument(document, nullptr, &error));

    // Without a Documents folder the offer falls back to the home folder itself, for the PDF and
    // the archive alike.
    const QString folder = documentsFolder ? home.filePath(u"Documents"_s) : home.path();
    QCOMPARE(offered, QDir(folder).filePath(u"Report.pdf"_s));
    QCOMPARE(defaultArchiveFileName(), QDir(folder).filePath(u"ReportArchive.raf"_s));
}

void tst_print_document::shouldWriteAnArchiveWhenTheFileIsNamedSo()
{
    Document document;
    numberedPages(&document, 3);
    const QString file = m_dir.filePath(QStringLiteral("ReportArchive.raf"));
    ui::ModalSeam::setHandler([&](QDialog& dialog) {
        auto* printDialog = qobject_cast<QPrintDialog*>(&dialog);
        // The .raf ending is what turns printing into writing an archive; nothing else in the
        // dialog is changed.
        printDialog->printer()->setOutputFileName(file);
        return int(QDialog::Accepted);
    });
    QVERIFY(printDocument(document));

    Document read;
    QString error;
    QVERIFY2(readArchive(file, read, &error), qPrintable(error));
    QCOMPARE(read.pageCount(), 3);
    // Page indexes start at 0, so page(2) is the third page and carries "pagina3".
    const TextItem* text = read.page(2).items.front().asText();
    QVERIFY(text);
    QCOMPARE(text->text, QStringLiteral("pagina3"));
}

void tst_print_document::shouldPrintNothingWhenTheDialogIsCancelled()
{
    Document document;
    numberedPages(&document, 2);
    QString offered;
    ui::ModalSeam::setHandler([&](QDialog& dialog) {
        offered = offeredFile(*qobject_cast<QPrintDialog*>(&dialog));
        return int(QDialog::Rejected);
    });
    QVERIFY(!printDocument(document));
    // Proves that the dialog did open, so the false result comes from the cancel and not from an
    // earlier failure.
    QVERIFY(!offered.isEmpty());
}

void tst_print_document::shouldShowProgressAndLeaveNoFileWhenCancelled_data()
{
    QTest::addColumn<bool>("throughPrintDialog");
    // Enough pages that writing them takes longer than one slice of the progress's event loop.
    QTest::addColumn<int>("pages");
    QTest::newRow("printed to a PDF file") << true << 20000;
    QTest::newRow("exported to PDF") << false << 20000;
}

void tst_print_document::shouldShowProgressAndLeaveNoFileWhenCancelled()
{
    QFETCH(bool, throughPrintDialog);
    QFETCH(int, pages);
    Document document;
    numberedPages(&document, pages);
    // A folder of its own, so that its listing at the end covers just what this run left behind.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("cancelled.pdf"));
    int maximum = 0;
    int reached = 0;
    ui::ModalSeam::setHandler([&](QDialog& dialog) {
        // With throughPrintDialog the handler is called for two dialogs in turn, this one and then
        // the progress; the export goes straight to the progress.
        if (auto* printDialog = qobject_cast<QPrintDialog*>(&dialog)) {
            printDialog->printer()->setOutputFileName(file);
            return int(QDialog::Accepted);
        }
        auto* progress = qobject_cast<QProgressDialog*>(&dialog);
        if (!progress)
            return int(QDialog::Rejected);
        // The user watches some pages go by, then cancels: as soon as the tenth page shows, however
        // fast the pages go.
        auto* bar = progress->findChild<QProgressBar*>();
        if (!bar)
            return int(QDialog::Rejected);
        bool cancelled = false;
        QObject::connect(bar, &QProgressBar::valueChanged, progress, [&](int value) {
            if (cancelled || value < 10)
                return;
            // Set before cancel(), so that a further change of the bar cannot overwrite the
            // numbers noted at the first value of 10 or more.
            cancelled = true;
            maximum = progress->maximum();
            reached = value;
            progress->cancel();
        });
        dialog.show();
        // The test below tells whether the wait ended in time.
        (void)QTest::qWaitFor([&] { return cancelled || !dialog.isVisible(); });
        return int(QDialog::Rejected);
    });

    const bool written = throughPrintDialog ? printDocument(document) : writePdf(document, file);

    QVERIFY(!written);
    QCOMPARE(maximum, pages);
    QVERIFY(reached >= 10);
    QVERIFY(reached < pages);
    // Hidden files are listed too, so a partly written file under a hidden name would also fail
    // the test.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

MP_TEST(tst_print_document)
#include "tst_print_document.moc"
