/*
 * Writes a range of laid-out pages to a binary file and reads such a file back into a document.
 * Both directions set the same stream version and follow the same order: magic, version, page
 * count, then the pages. Failures go through one helper, which fills the message if the caller
 * wants one and returns false.
 */
#include "report/archive.h"

#include "report/document.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace report {

namespace {
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_0;

bool fail(QString* errorString, const QString& message)
{
    if (errorString)
        *errorString = message;
    return false;
}
}

bool writeArchive(
    const Document& document, const QString& fileName, QString* errorString, int firstPage, int lastPage)
{
    const int count = document.pageCount();
    const int first = std::max(1, firstPage);
    const int last = lastPage <= 0 ? count : std::min(lastPage, count);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(errorString, file.errorString());
    QDataStream stream(&file);
    stream.setVersion(streamVersion);
    // The count is clamped at zero: a range from page 5 of a 3-page document gives a header with
    // count 0, and the loop writes nothing.
    stream << archive::magic << archive::version << qint32(std::max(0, last - first + 1));
    for (int index = first; index <= last; ++index)
        stream << document.page(index - 1);
    if (stream.status() != QDataStream::Ok)
        return fail(errorString, QStringLiteral("Cannot write %1").arg(fileName));
    // QSaveFile replaces the target only on commit, so the earlier returns leave an existing
    // archive as it was.
    if (!file.commit())
        return fail(errorString, file.errorString());
    return true;
}

bool readArchive(const QString& fileName, Document& document, QString* errorString)
{
    document.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(errorString, file.errorString());
    QDataStream stream(&file);
    stream.setVersion(streamVersion);
    quint32 magic = 0;
    quint16 version = 0;
    qint32 count = 0;
    stream >> magic >> version >> count;
    if (stream.status() != QDataStream::Ok || magic != archive::magic)
        return fail(errorString, QStringLiteral("%1 is not a report archive").arg(fileName));
    if (version > archive::version)
        return fail(errorString, QStringLiteral("%1 was written by a newer version").arg(fileName));
    // Pages gather here and move to the document after the last has been read, so damage halfway
    // leaves it empty and announces no pages.
    std::vector<Page> pages;
    for (qint32 i = 0; i < count; ++i) {
        Page page;
        stream >> page;
        if (stream.status() != QDataStream::Ok)
            return fail(errorString, QStringLiteral("%1 is damaged").arg(fileName));
        pages.push_back(std::move(page));
    }
    for (Page& page : pages)
        document.appendPage(std::move(page));
    document.markComplete();
    return true;
}

} // namespace report
