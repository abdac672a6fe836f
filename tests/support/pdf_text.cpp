/*
 * Reads a PDF back for tests by running the poppler tools pdftotext and pdffonts and collecting
 * their output. readPdfText parses the bounding-box markup into page sizes and words, and the
 * PdfText queries scan that word list in the order it was read. Both tools must be installed where
 * QProcess can find them; a failed run is reported as text, not thrown, so callers check ok before
 * relying on the words.
 */
#include "pdf_text.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace testsupport {

namespace {

// A point is 1/72 inch and an inch 25.4 mm: an A4 page 595.276 points wide comes out at 210 mm.
constexpr double millimetresPerPoint = 25.4 / 72.0;

QString decodeEntities(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    // The ampersand must come last. Decoded first, "&amp;lt;" would turn into "&lt;" and then into
    // "<", although the PDF prints "&lt;".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

// Writes to error only on failure and then returns an empty string; an empty result alone does not
// mean failure.
QString run(const QString& program, const QStringList& arguments, QString* error)
{
    QProcess process;
    process.start(program, arguments);
    // Allows two minutes. A program that cannot be started fails here as well, and then
    // errorString() explains it. The exit code is meaningful only after a normal exit, so that is
    // tested first.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        *error = program + QStringLiteral(" failed: ") + QString::fromUtf8(process.readAllStandardError())
            + process.errorString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QList<PdfWord> PdfText::wordsOnPage(int page) const
{
    QList<PdfWord> result;
    for (const PdfWord& word : words) {
        if (word.page == page)
            result.append(word);
    }
    return result;
}

QList<PdfWord> PdfText::find(const QString& text, int page) const
{
    QList<PdfWord> result;
    for (const PdfWord& word : words) {
        // The whole word must match, case included: "Total" does not find "Total:". A negative
        // page searches all pages.
        if (word.text == text && (page < 0 || word.page == page))
            result.append(word);
    }
    return result;
}

PdfWord PdfText::first(const QString& text, int page) const
{
    const QList<PdfWord> found = find(text, page);
    // When nothing is found the word has page 0, which is also a valid page, so callers must test
    // the text.
    return found.isEmpty() ? PdfWord {} : found.first();
}

QString PdfText::pageText(int page) const
{
    QStringList texts;
    for (const PdfWord& word : words) {
        if (word.page == page)
            texts.append(word.text);
    }
    return texts.join(QLatin1Char(' '));
}

PdfText readPdfText(const QString& fileName)
{
    PdfText result;
    const QString html = run(QStringLiteral("pdftotext"),
        { QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), fileName,
            QStringLiteral("-") },
        &result.error);
    if (!result.error.isEmpty())
        return result;
    static const QRegularExpression pageExpression(
        QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    static const QRegularExpression wordExpression(
        QStringLiteral("<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" "
                       "xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">(.*?)</word>"));
    const QStringList lines = html.split(QLatin1Char('\n'));
    // Parsing by line relies on pdftotext putting each page tag and each word on a line of its
    // own.
    for (const QString& line : lines) {
        const QRegularExpressionMatch page = pageExpression.match(line);
        if (page.hasMatch()) {
            result.pageSizes.append(QSizeF(page.captured(1).toDouble() * millimetresPerPoint,
                page.captured(2).toDouble() * millimetresPerPoint));
            continue;
        }
        const QRegularExpressionMatch word = wordExpression.match(line);
        // A word needs a page opened before it, or its page index would be -1.
        if (!word.hasMatch() || result.pageSizes.isEmpty())
            continue;
        const double left = word.captured(1).toDouble() * millimetresPerPoint;
        const double top = word.captured(2).toDouble() * millimetresPerPoint;
        const double right = word.captured(3).toDouble() * millimetresPerPoint;
        const double bottom = word.captured(4).toDouble() * millimetresPerPoint;
        // Words belong to the page tag read last: after the second one the list holds 2 sizes,
        // giving the 0-based page 1.
        result.words.append(PdfWord { int(result.pageSizes.size()) - 1, decodeEntities(word.captured(5)),
            QRectF(QPointF(left, top), QPointF(right, bottom)) });
    }
    // Reached for a PDF without any words too, so ok says that the tool ran, not that text was
    // found.
    result.ok = true;
    return result;
}

QString pdfFonts(const QString& fileName)
{
    QString error;
    const QString output = run(QStringLiteral("pdffonts"), { fileName }, &error);
    // On failure the caller gets the error message in place of the font list, beginning with
    // "pdffonts failed: ".
    return error.isEmpty() ? output : error;
}

} // namespace testsupport
