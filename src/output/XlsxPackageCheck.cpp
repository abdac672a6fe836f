/*
 * Reads a finished xlsx package back from disk and returns a text for the first thing found wrong,
 * or an empty string. PackageReader finds the zip directory at the end of the file, lists the
 * members from it, then goes to each one, unpacks it in chunks and compares its size with the
 * directory. XML members must also end with the closing tag of their root element. Helpers at
 * every depth report trouble by throwing Problem, which problem() turns into the returned text.
 */
#include "output/XlsxPackageCheck.h"

#include "output/ZipFormat.h"

#include <QByteArray>
#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace output {

namespace {

using namespace zip;

// The comment after the end record has a 16-bit length, which limits how far from the end of the
// file the record can start.
constexpr qint64 longestZipComment = 0xffff;
constexpr qint64 chunkSize = 1 << 16;

// What is wrong with the package, thrown from deep in the reading.
struct Problem {
    QString text;
};

// Reads an unsigned field of SIZE bytes, lowest byte first, so the loop starts at the last byte:
// 34 12 gives 0x1234. The bounds test turns a field beyond the data into a Problem. Callers pass 2
// or 4, which fit the result.
quint32 littleEndian(const QByteArray& bytes, qsizetype at, int size)
{
    if (at < 0 || at + size > bytes.size())
        throw Problem { QStringLiteral("the zip structure is cut short") };
    quint32 value = 0;
    for (int byte = size - 1; byte >= 0; --byte)
        value = value << 8 | quint8(bytes.at(at + byte));
    return value;
}

struct Member {
    QString name;
    int method = 0;
    // Bytes taken up in the file, while size counts them after unpacking; both come from the zip
    // directory.
    qint64 packedSize = 0;
    qint64 size = 0;
    qint64 localHeader = 0;
};

// The beginning and the end of a member's contents, as far as the check needs them.
class Ends {
public:
    // Called for successive pieces of a member. The head stops growing at 512 bytes, and the tail
    // always holds the last 256 seen so far, even when they came in several small pieces, so
    // memory use does not depend on the member's size.
    void append(const char* data, qsizetype size)
    {
        if (m_head.size() < headSize)
            m_head.append(data, std::min(size, headSize - m_head.size()));
        m_tail.append(data, size);
        if (m_tail.size() > tailSize)
            m_tail.remove(0, m_tail.size() - tailSize);
    }

    // Whether the text closes the element it opens with (after its declaration and comments).
    bool closesItsRoot() const
    {
        // Steps over each "<?" and "<!" to the first "<" that opens an element. For "<?xml
        // ...?><worksheet xmlns=...>" the name ends at the blank, and the text must end in
        // "</worksheet>".
        qsizetype at = 0;
        while ((at = m_head.indexOf('<', at)) >= 0 && at + 1 < m_head.size()
            && (m_head.at(at + 1) == '?' || m_head.at(at + 1) == '!'))
            ++at;
        if (at < 0)
            return false;
        qsizetype end = at + 1;
        while (end < m_head.size() && !std::strchr(" \t\r\n/>", m_head.at(end)))
            ++end;
        const QByteArray closing = "</" + m_head.mid(at + 1, end - at - 1) + '>';
        // A closing tag of 3 characters is "</>", meaning no name was found, and it counts as not
        // closed. Trimming allows white space after the root.
        return closing.size() > 3 && m_tail.trimmed().endsWith(closing);
    }

private:
    static constexpr qsizetype headSize = 512;
    static constexpr qsizetype tailSize = 256;
    QByteArray m_head;
    QByteArray m_tail;
};

class PackageReader {
public:
    explicit PackageReader(const QString& fileName)
        : m_file(fileName)
    {
    }

    QString problem()
    {
        if (!m_file.open(QIODevice::ReadOnly))
            return m_file.errorString();
        // The first Problem ends the whole check, so later members are not looked at.
        try {
            for (const Member& member : directory())
                checkMember(member);
        } catch (const Problem& problem) {
            return problem.text;
        }
        return {};
    }

private:
    QByteArray readAt(qint64 offset, qint64 size)
    {
        // Offsets and sizes come from the file's own contents, so they are tested against its real
        // size before anything is read.
        if (offset < 0 || size < 0 || offset + size > m_file.size() || !m_file.seek(offset))
            throw Problem { QStringLiteral("the zip structure points outside the file") };
        QByteArray bytes = m_file.read(size);
        if (bytes.size() != size)
            throw Problem { m_file.errorString() };
        return bytes;
    }

    std::vector<Member> directory()
    {
        const qint64 fileSize = m_file.size();
        // Covers the end record plus the longest comment that may follow it, or the whole file if
        // that is shorter.
        const qint64 searched = std::min(fileSize, endOfDirectorySize + longestZipComment);
        const QByteArray end = readAt(fileSize - searched, searched);
        // Starts at the last place where the record still fits and moves back a byte at a time;
        // without a comment the first try matches. In a file shorter than the record, at is
        // negative from the start and the search fails.
        qsizetype at = end.size() - endOfDirectorySize;
        while (at >= 0 && littleEndian(end, at, 4) != endOfDirectorySignature)
            --at;
        if (at < 0)
            throw Problem { QStringLiteral("no zip directory") };
        // The end record gives the number of entries at offset 10, the directory's size at 12 and
        // its position at 16.
        const int entries = int(littleEndian(end, at + 10, 2));
        const QByteArray entryBytes = readAt(littleEndian(end, at + 16, 4), littleEndian(end, at + 12, 4));
        std::vector<Member> members;
        qsizetype entry = 0;
        for (int index = 0; index < entries; ++index) {
            if (littleEndian(entryBytes, entry, 4) != directoryEntrySignature)
                throw Problem { QStringLiteral("a bad zip directory entry") };
            const qsizetype nameLength = littleEndian(entryBytes, entry + 28, 2);
            Member member;
            member.name = QString::fromUtf8(entryBytes.mid(entry + directoryEntrySize, nameLength));
            member.method = int(littleEndian(entryBytes, entry + 10, 2));
            member.packedSize = littleEndian(entryBytes, entry + 20, 4);
            member.size = littleEndian(entryBytes, entry + 24, 4);
            member.localHeader = littleEndian(entryBytes, entry + 42, 4);
            members.push_back(member);
            // Name, extra field and comment follow the fixed part with lengths of their own, so
            // all three are added to reach the next entry. A wrong length shows up there as a bad
            // signature or a read past the end.
            entry += directoryEntrySize + nameLength + littleEndian(entryBytes, entry + 30, 2)
                + littleEndian(entryBytes, entry + 32, 2);
        }
        if (members.empty())
            throw Problem { QStringLiteral("an empty zip directory") };
        return members;
    }

    void checkMember(const Member& member)
    {
        const QByteArray header = readAt(member.localHeader, localHeaderSize);
        if (littleEndian(header, 0, 4) != localHeaderSignature)
            throw Problem { QStringLiteral("%1: a bad zip header").arg(member.name) };
        // The local header has its own name and extra field lengths, and the extra field may
        // differ from the directory's, so the start of the data is worked out from these.
        const qint64 data = member.localHeader + localHeaderSize + littleEndian(header, 26, 2)
            + littleEndian(header, 28, 2);
        Ends ends;
        const qint64 size
            = member.method == storedMethod ? copy(member, data, ends) : inflate(member, data, ends);
        // For a stored member copy() returns the packed size, so this requires the directory's two
        // sizes to agree.
        if (size != member.size)
            throw Problem { QStringLiteral("%1: %2 bytes where the zip directory says %3")
                                .arg(member.name)
                                .arg(size)
                                .arg(member.size) };
        // The root test makes sense for XML text alone; other members are checked by header,
        // unpacking and size.
        const bool xml = member.name.endsWith(QStringLiteral(".xml"))
            || member.name.endsWith(QStringLiteral(".rels")) || member.name.endsWith(QStringLiteral(".vml"));
        if (xml && !ends.closesItsRoot())
            throw Problem { QStringLiteral("%1 is cut short").arg(member.name) };
    }

    qint64 copy(const Member& member, qint64 data, Ends& ends)
    {
        // A member of 70000 bytes is read as 65536 and then 4464. Reading it all also proves that
        // the data lies within the file.
        for (qint64 done = 0; done < member.packedSize; done += chunkSize) {
            const QByteArray chunk = readAt(data + done, std::min(chunkSize, member.packedSize - done));
            ends.append(chunk.constData(), chunk.size());
        }
        return member.packedSize;
    }

    qint64 inflate(const Member& member, qint64 data, Ends& ends)
    {
        if (member.method != deflatedMethod)
            throw Problem {
                QStringLiteral("%1: an unknown zip method %2").arg(member.name).arg(member.method)
            };
        z_stream stream {};
        // Negative window bits select raw deflate data, because zip members carry no zlib header.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            throw Problem { QStringLiteral("cannot inflate") };
        // Ends the stream however the loop is left.
        const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&stream, inflateEnd);
        std::vector<Bytef> out(chunkSize);
        int result = Z_OK;
        // Stops at the end of the deflate stream or when the packed bytes run out; the test after
        // the loop tells the two apart.
        for (qint64 done = 0; result != Z_STREAM_END && done < member.packedSize; done += chunkSize) {
            QByteArray chunk = readAt(data + done, std::min(chunkSize, member.packedSize - done));
            stream.next_in = reinterpret_cast<Bytef*>(chunk.data());
            stream.avail_in = uInt(chunk.size());
            // Goes on while input is left or the output buffer came back full, since a full buffer
            // may mean that more output is waiting inside zlib.
            do {
                stream.next_out = out.data();
                stream.avail_out = uInt(out.size());
                result = ::inflate(&stream, Z_NO_FLUSH);
                // No progress without more input: the next chunk brings it.
                if (result == Z_BUF_ERROR) {
                    // Put back to Z_OK so that the outer loop goes on; if no chunk is left, the
                    // member is reported as cut short.
                    result = Z_OK;
                    break;
                }
                if (result != Z_OK && result != Z_STREAM_END)
                    throw Problem { QStringLiteral("%1 does not inflate").arg(member.name) };
                ends.append(
                    reinterpret_cast<const char*>(out.data()), qsizetype(out.size() - stream.avail_out));
            } while (result != Z_STREAM_END && (stream.avail_in > 0 || stream.avail_out == 0));
        }
        // Also catches a member with no packed bytes, for which the loop never runs and result is
        // still Z_OK.
        if (result != Z_STREAM_END)
            throw Problem { QStringLiteral("%1 is cut short").arg(member.name) };
        return qint64(stream.total_out);
    }

    QFile m_file;
};

} // namespace

QString xlsxPackageProblem(const QString& fileName)
{
    return PackageReader(fileName).problem();
}

} // namespace output
