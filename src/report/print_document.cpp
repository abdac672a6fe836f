#include "report/print_document.h"

#include "report/archive.h"
#include "report/document.h"
#include "report/output_progress.h"
#include "report/pdf_output.h"
#include "report/text_runs.h"
#include "ui/modal_seam.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

namespace report {

namespace {

// The documents folder, or the home folder where there is none: a fresh account often has no
// documents folder, and the print dialog refuses a file in a folder that does not exist.
QString defaultFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace

QString defaultPdfFileName()
{
    return QDir(defaultFolder()).filePath(QStringLiteral("Report.pdf"));
}

QString defaultArchiveFileName()
{
    return QDir(defaultFolder()).filePath(QStringLiteral("ReportArchive.raf"));
}

namespace {

bool isArchiveName(const QString& fileName)
{
    return fileName.endsWith(QStringLiteral(".raf"), Qt::CaseInsensitive);
}

void pageRange(const Document& document, const QPrinter& printer, int* first, int* last)
{
    *first = 1;
    *last = document.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        *first = std::max(1, printer.fromPage());
        *last
            = std::min(document.pageCount(), printer.toPage() > 0 ? printer.toPage() : document.pageCount());
    }
}

} // namespace

bool printDocument(const Document& document, QPrinter& printer, QString* errorString, QWidget* parent)
{
    int first = 0;
    int last = 0;
    pageRange(document, printer, &first, &last);
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    if (toFile && isArchiveName(printer.outputFileName()))
        return writeArchive(document, printer.outputFileName(), errorString, first, last);
    if (first > last) {
        if (errorString)
            *errorString = QStringLiteral("No page to print");
        return false;
    }

    // Devices that cannot print copies themselves get the pages again.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    const int pages = last - first + 1;
    const auto pageAt = [&](int step) -> const Page& { return document.page(first - 1 + step % pages); };
    if (toFile)
        return writePdf(
            copies * pages, pageAt, printer.outputFileName(), printer.docName(), errorString, parent);

    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutFor(pageAt(0).sizeMillimetres));
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (errorString)
            *errorString = QStringLiteral("The printer could not be started");
        return false;
    }
    TextRuns runs(printer.resolution() / 25.4);
    QString failure;
    const bool printed = outputWithProgress(parent, QObject::tr("Imprimindo"), copies * pages, [&](int step) {
        const Page& page = pageAt(step);
        if (step > 0) {
            printer.setPageLayout(pageLayoutFor(page.sizeMillimetres));
            if (!printer.newPage()) {
                failure = QStringLiteral("The printer refused a new page");
                return false;
            }
        }
        drawPage(page, painter, printer.resolution() / 25.4, runs);
        return true;
    });
    if (!printed) {
        printer.abort();
        if (errorString)
            *errorString = failure;
        return false;
    }
    return painter.end();
}

bool printDocument(const Document& document, QWidget* parent, QString* errorString)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Report"));
    if (document.pageCount() > 0)
        printer.setPageLayout(pageLayoutFor(document.page(0).sizeMillimetres));
    printer.setFromTo(1, std::max(1, document.pageCount()));
    printer.setPrintRange(QPrinter::AllPages);

    // The dialog takes the file it offers for printing to a file from the printer as it is built:
    // "Report.pdf" in the documents folder. The printer then goes back to its default destination,
    // so that the dialog opens on the printer; the user may pick the file instead, or name a ".raf"
    // file for the archive.
    printer.setOutputFileName(defaultPdfFileName());
    QPrintDialog dialog(&printer, parent);
    printer.setOutputFileName(QString());
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile
        | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, std::max(1, document.pageCount()));
    if (ui::ModalSeam::exec(dialog) != QDialog::Accepted)
        return false;
    return printDocument(document, printer, errorString, parent);
}

} // namespace report
