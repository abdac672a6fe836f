#pragma once

#include "report/page.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>

namespace report {

class Document;
class Report;

// Lays a report design out into pages, one page at a time, on the GUI thread: a viewer can show
// the first page at once while the event loop drives the rest (generateInSteps), and a PDF file
// can be written page by page without keeping the pages (setPageSink).
//
// Text is measured once at 1200 dpi; line breaks and page breaks are fixed here, so every device
// prints the same pages.
class Generator : public QObject {
    Q_OBJECT
public:
    explicit Generator(Report& report, QObject* parent = nullptr);
    ~Generator() override;
    Q_DISABLE_COPY(Generator)

    // "Now" for the print date and time of each page (the system clock by default).
    void setClock(std::function<QDateTime()> clock);
    // Generated pages are appended to DOCUMENT, which is cleared first and marked complete at the
    // end. A design that does not cache its pages has them kept packed.
    void setDocument(Document* document);
    // Generated pages are handed to SINK as they are finished (in addition to the document).
    void setPageSink(std::function<void(Page&&)> sink);

    // Lays out until one more page is finished or the report ends; false once it has ended.
    bool step();
    void generateUntil(int pageCount);
    void generateAll();
    // Generates the rest from the event loop, a slice at a time, emitting pageGenerated as it goes.
    // An exception from a before-print handler stops it and goes to ui::ApplicationErrors.
    void generateInSteps();
    // Stops generateInSteps; the pages so far stay.
    void cancel();

    bool isFinished() const;
    int pageCount() const;

signals:
    void pageGenerated(int pageCount);
    void finished();

private:
    void runSlice();

    class Private;
    std::unique_ptr<Private> const d;
};

// Lays REPORT out completely into DOCUMENT.
void generateDocument(Report& report, Document& document);
// Prints REPORT to a PDF file page by page, without keeping the pages. PAGE_WRITTEN, when given,
// hears the count of pages written so far after each page; it counts from 1 again when a page
// PdfWriter cannot write sends the report through Qt's PDF device from the start.
bool exportPdf(Report& report, const QString& fileName, QString* errorString = nullptr,
    const std::function<void(int pages)>& pageWritten = {});

} // namespace report
