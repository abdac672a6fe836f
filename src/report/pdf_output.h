#pragma once

#include "report/page.h"
#include "report/text_runs.h"

#include <QString>

#include <memory>

class QPageLayout;
class QPdfWriter;
class QPainter;

namespace report {

class Document;

// The PDF file device: pages are written one at a time, so a long report never has to be held
// in memory to be exported. Fonts are embedded as subsets.
class PdfOutput {
public:
    static constexpr int resolution = 1200;

    explicit PdfOutput(const QString& fileName, const QString& title = QStringLiteral("Report"));
    ~PdfOutput();
    PdfOutput(const PdfOutput&) = delete;
    PdfOutput& operator=(const PdfOutput&) = delete;

    // False when the file cannot be written; errorString() says why.
    bool addPage(const Page& page);
    // Closes the file. A file without pages still gets one blank page of SIZE.
    bool finish(const QSizeF& blankPageSizeMillimetres = QSizeF(210, 297));
    int pageCount() const { return m_pageCount; }
    QString errorString() const { return m_error; }

private:
    bool start(const QSizeF& sizeMillimetres);
    void setPageSize(const QSizeF& sizeMillimetres);

    QString m_fileName;
    QString m_title;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    TextRuns m_runs { resolution / 25.4 };
    QSizeF m_currentSize;
    int m_pageCount = 0;
    QString m_error;
};

// Writes every page of DOCUMENT to FILE_NAME.
bool writePdf(const Document& document, const QString& fileName, QString* errorString = nullptr);

// The page layout Qt's printing devices need for a page of SIZE_MILLIMETRES, margins zero.
QPageLayout pageLayoutFor(const QSizeF& sizeMillimetres);

} // namespace report
