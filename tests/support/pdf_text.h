#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace testsupport {

// A word that pdftotext found on a page, its box in millimetres from the page's top-left corner.
struct PdfWord {
    int page = 0; // 0-based
    QString text;
    QRectF box;
};

// What a PDF prints, read back with poppler's pdftotext -bbox.
struct PdfText {
    bool ok = false;
    QString error;
    QList<QSizeF> pageSizes; // millimetres
    QList<PdfWord> words;

    int pageCount() const { return int(pageSizes.size()); }
    QList<PdfWord> wordsOnPage(int page) const;
    // Every occurrence of a word, in reading order.
    QList<PdfWord> find(const QString& text, int page = -1) const;
    // The first occurrence; a word with an empty text when there is none.
    PdfWord first(const QString& text, int page = -1) const;
    // The page's words joined by blanks, in pdftotext's reading order.
    QString pageText(int page) const;
};

PdfText readPdfText(const QString& fileName);
// The output of pdffonts for FILE_NAME (one line per font).
QString pdfFonts(const QString& fileName);

} // namespace testsupport
