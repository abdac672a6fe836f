#pragma once

#include "report/page.h"
#include "report/text_runs.h"

#include <QString>

#include <functional>
#include <memory>

class QPageLayout;
class QPdfWriter;
class QPainter;
class QSaveFile;
class QWidget;

namespace report {

class Document;

class PdfWriter;

// The PDF file device: pages are written one at a time, so a long report never has to be held
// in memory to be exported. Fonts are embedded as subsets. The pages go to a temporary file
// beside the named one, which replaces it only when finish() succeeds: an output abandoned
// half-way leaves no partial file.
//
// The pages go through PdfWriter. Should a page hold what it cannot write, the document is
// written again from its first page by Qt's PDF device: the pages written so far come back from
// WRITTEN_PAGE when the caller keeps them; otherwise addPage() fails and refused() tells the
// caller to produce the document again through Device::Qt.
class PdfOutput {
public:
    static constexpr int resolution = 1200;
    // The writer the pages go through first: PdfWriter, or Qt's device alone.
    enum class Device { Own, Qt };
    using PageAt = std::function<const Page&(int index)>;

    explicit PdfOutput(const QString& fileName, const QString& title = QStringLiteral("Report"),
        Device device = Device::Own, PageAt writtenPage = {});
    ~PdfOutput();
    PdfOutput(const PdfOutput&) = delete;
    PdfOutput& operator=(const PdfOutput&) = delete;

    // False when the file cannot be written; errorString() says why.
    bool addPage(const Page& page);
    // Closes and commits the file. A file without pages still gets one blank page of SIZE.
    bool finish(const QSizeF& blankPageSizeMillimetres = QSizeF(210, 297));
    int pageCount() const { return m_pageCount; }
    QString errorString() const { return m_error; }

    // Whether the pages are going through Qt's PDF device.
    bool usesQtWriter() const { return m_qtWriter != nullptr; }
    // Whether the output stopped at a page PdfWriter cannot write, with no way to fetch the pages
    // written before it again.
    bool refused() const { return m_refused; }

private:
    bool openFile();
    bool startOwn();
    bool startQt(const QSizeF& sizeMillimetres);
    void setPageSize(const QSizeF& sizeMillimetres);
    bool addQtPage(const Page& page);
    // Leaves PdfWriter for Qt's device, writing again the pages written so far.
    bool fallBack();

    QString m_fileName;
    QString m_title;
    Device m_device;
    PageAt m_writtenPage;
    bool m_started = false;
    bool m_refused = false;
    // Declared before the writers and painter, so that it is discarded after them.
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<PdfWriter> m_ownWriter;
    std::unique_ptr<QPdfWriter> m_qtWriter;
    std::unique_ptr<QPainter> m_painter;
    TextRuns m_runs { resolution / 25.4 };
    QSizeF m_currentSize;
    int m_pageCount = 0;
    QString m_error;
};

// Writes every page of DOCUMENT to FILE_NAME, showing progress over PARENT; false, without a
// file, when the user cancels.
bool writePdf(const Document& document, const QString& fileName, QString* errorString = nullptr,
    QWidget* parent = nullptr);
// Writes STEP_COUNT pages, PAGE_AT(step) each, to FILE_NAME, showing progress over PARENT.
bool writePdf(int stepCount, const std::function<const Page&(int step)>& pageAt, const QString& fileName,
    const QString& title, QString* errorString, QWidget* parent);

// The page layout Qt's printing devices need for a page of SIZE_MILLIMETRES, margins zero.
QPageLayout pageLayoutFor(const QSizeF& sizeMillimetres);

} // namespace report
