#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <vector>

namespace output {

// Raw deflate of a stream of bytes into a file, for a zip member whose text is longer than memory
// should hold: the compressed bytes go to the file as they come, and the CRC and sizes are
// counted on the way. finish() ends the stream on a byte boundary without ending the deflate
// stream (a sync flush), so that the bytes can stand between other deflated pieces of one member
// (see ZipArchive::addMember).
class DeflatedFile {
public:
    // LEVEL as zlib counts it, 1 the fastest.
    DeflatedFile(QFile& file, int level);
    ~DeflatedFile();
    DeflatedFile(const DeflatedFile&) = delete;
    DeflatedFile& operator=(const DeflatedFile&) = delete;

    bool write(const char* data, qsizetype size);
    bool write(const QByteArray& data) { return write(data.constData(), data.size()); }
    bool finish();

    quint32 crc() const { return m_crc; }
    qint64 size() const { return m_size; }
    qint64 compressedSize() const { return m_compressedSize; }
    // What went wrong, or an empty text.
    const QString& errorString() const { return m_error; }

private:
    bool deflateInto(int flush);

    struct Stream;
    QFile& m_file;
    std::unique_ptr<Stream> m_stream;
    QByteArray m_out;
    quint32 m_crc = 0;
    qint64 m_size = 0;
    qint64 m_compressedSize = 0;
    QString m_error;
};

// A zip file written member after member, each deflated, then its directory on finish(). Members
// are limited to the 4 GiB of a zip without its 64-bit extension; a member that would pass it,
// or a write that fails, makes every later step fail with errorString() saying why.
class ZipArchive {
public:
    explicit ZipArchive(QFile& file);

    // NAME holding DATA.
    bool addMember(const QString& name, const QByteArray& data);
    // NAME holding HEAD, then the text deflated in BODY (a DeflatedFile finished over BODY_FILE),
    // then TAIL.
    bool addMember(const QString& name, const QByteArray& head, const DeflatedFile& body, QFile& bodyFile,
        const QByteArray& tail);
    bool finish();

    const QString& errorString() const { return m_error; }

private:
    struct Entry {
        QByteArray name;
        quint32 crc = 0;
        quint32 compressedSize = 0;
        quint32 size = 0;
        quint32 offset = 0;
    };

    static void appendDescription(QByteArray& bytes, const Entry& entry);
    // Writes ENTRY's local header where the archive stands and keeps it for the directory.
    bool addEntry(Entry entry);
    bool fail(const QString& reason);
    bool put(const QByteArray& bytes);
    bool fits(qint64 size) const;

    QFile& m_file;
    std::vector<Entry> m_entries;
    qint64 m_offset = 0;
    QString m_error;
};

} // namespace output
