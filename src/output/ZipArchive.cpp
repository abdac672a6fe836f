/*
 * Writes a zip archive front to back into a QFile, compressing with zlib. A long member is first
 * deflated into a side file by DeflatedFile, whose CRC and sizes ZipArchive then joins with those
 * of a head and a tail, so the text is not read again. ZipArchive counts its written bytes in
 * m_offset and remembers the members, from which finish() writes the directory. The first failure
 * stays in m_error and stops later steps.
 */
#include "output/ZipArchive.h"

#include "output/ZipFormat.h"

#include <QtEndian>

#include <zlib.h>

#include <limits>

namespace output {

namespace {

constexpr int outputChunk = 1 << 16;
// A raw deflate stream (no zlib header), as zip stores it.
constexpr int rawWindowBits = -15;
constexpr int memoryLevel = 8;
// Fast: the sheets are large and repetitive, so that the fastest level already packs them well.
constexpr int archiveLevel = 1;

// Every member dated 1 January 1980, the earliest date a zip holds: a workbook's parts carry no
// time of their own, and the same rows give the same file.
constexpr quint16 dosTime = 0;
// Year since 1980 from bit 9, month from bit 5, day in the low five bits: 0, 1 and 1 give 33.
constexpr quint16 dosDate = (0 << 9) | (1 << 5) | 1;
constexpr quint16 versionNeeded = 20;

// Zip fields are little-endian whatever the host. Callers name the type because it sets the
// field's width: 0x04034b50 as quint32 gives the bytes 50 4b 03 04, and a plain 0 as quint16 gives
// two bytes.
template <typename Number> void append(QByteArray& bytes, Number value)
{
    char little[sizeof(Number)];
    qToLittleEndian(value, little);
    bytes.append(little, sizeof(Number));
}

// DATA deflated on its own, ended as FLUSH says (Z_SYNC_FLUSH to go on with other pieces,
// Z_FINISH to end the member). Never empty, but when zlib could not start.
QByteArray deflatedPiece(const QByteArray& data, int flush)
{
    z_stream stream {};
    if (deflateInit2(&stream, archiveLevel, Z_DEFLATED, rawWindowBits, memoryLevel, Z_DEFAULT_STRATEGY)
        != Z_OK)
        return {};
    // There is one deflate call and no loop, so the buffer must hold the whole result. The 16
    // spare bytes leave room for the marker of a sync flush, which zlib's bound does not count.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))) + 16, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, flush);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

quint32 crcOf(const QByteArray& data)
{
    return quint32(
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

} // namespace

// Keeps zlib's type out of the header. The open flag tells the destructor whether there is a
// deflate state to release.
struct DeflatedFile::Stream {
    z_stream z {};
    bool open = false;
};

// Keeps a reference to FILE, which must outlive this object. A failed start is not thrown: it sets
// m_error, and write() and finish() then return false.
DeflatedFile::DeflatedFile(QFile& file, int level)
    : m_file(file)
    , m_stream(std::make_unique<Stream>())
    , m_out(outputChunk, Qt::Uninitialized)
    , m_crc(quint32(crc32(0, nullptr, 0)))
{
    m_stream->open
        = deflateInit2(&m_stream->z, level, Z_DEFLATED, rawWindowBits, memoryLevel, Z_DEFAULT_STRATEGY)
        == Z_OK;
    if (!m_stream->open)
        m_error = QStringLiteral("cannot start compressing");
}

DeflatedFile::~DeflatedFile()
{
    if (m_stream->open)
        deflateEnd(&m_stream->z);
}

bool DeflatedFile::write(const char* data, qsizetype size)
{
    if (!m_error.isEmpty())
        return false;
    // The CRC and m_size count the plain text, while deflateInto() counts the compressed bytes. A
    // zip entry needs all three.
    m_crc = quint32(crc32(m_crc, reinterpret_cast<const Bytef*>(data), uInt(size)));
    m_size += size;
    m_stream->z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    m_stream->z.avail_in = uInt(size);
    // deflateInto() returns true only once zlib has taken all the input, so DATA need not live
    // beyond this call. Part of the output may still wait inside zlib until finish().
    return deflateInto(Z_NO_FLUSH);
}

bool DeflatedFile::finish()
{
    if (!m_error.isEmpty())
        return false;
    m_stream->z.next_in = nullptr;
    m_stream->z.avail_in = 0;
    if (!deflateInto(Z_SYNC_FLUSH))
        return false;
    // The body is read back later through a QFile that may be another object, so Qt's buffer has
    // to reach the file first.
    if (!m_file.flush()) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

bool DeflatedFile::deflateInto(int flush)
{
    z_stream& z = m_stream->z;
    // A full buffer may mean that zlib holds more, so the loop goes on until a call leaves room.
    // After output of exactly 65536 bytes one more call may produce nothing and return
    // Z_BUF_ERROR, which is harmless, hence the test for Z_STREAM_ERROR alone.
    do {
        z.next_out = reinterpret_cast<Bytef*>(m_out.data());
        z.avail_out = uInt(m_out.size());
        if (deflate(&z, flush) == Z_STREAM_ERROR) {
            m_error = QStringLiteral("cannot compress");
            return false;
        }
        const qint64 produced = m_out.size() - qint64(z.avail_out);
        if (produced > 0 && m_file.write(m_out.constData(), produced) != produced) {
            m_error = m_file.errorString();
            return false;
        }
        m_compressedSize += produced;
    } while (z.avail_out == 0);
    return true;
}

ZipArchive::ZipArchive(QFile& file)
    : m_file(file)
{
}

bool ZipArchive::addMember(const QString& name, const QByteArray& data)
{
    if (!m_error.isEmpty())
        return false;
    const QByteArray packed = deflatedPiece(data, Z_FINISH);
    if (packed.isEmpty())
        return fail(QStringLiteral("cannot compress %1").arg(name));
    // Checked before anything is written and before the sizes are narrowed to 32 bits below.
    if (!fits(data.size()) || !fits(packed.size()))
        return fail(QStringLiteral("%1 is too large for a workbook").arg(name));
    Entry entry { name.toUtf8(), crcOf(data), quint32(packed.size()), quint32(data.size()), 0 };
    return addEntry(entry) && put(packed);
}

// BODY must have been finished, so that its bytes end on a byte boundary. HEAD is sync-flushed for
// the same reason, and TAIL alone carries the final block that ends the deflate stream.
bool ZipArchive::addMember(const QString& name, const QByteArray& head, const DeflatedFile& body,
    QFile& bodyFile, const QByteArray& tail)
{
    if (!m_error.isEmpty())
        return false;
    const QByteArray packedHead = deflatedPiece(head, Z_SYNC_FLUSH);
    const QByteArray packedTail = deflatedPiece(tail, Z_FINISH);
    if (packedHead.isEmpty() || packedTail.isEmpty())
        return fail(QStringLiteral("cannot compress %1").arg(name));
    const qint64 size = head.size() + body.size() + tail.size();
    const qint64 compressedSize = packedHead.size() + body.compressedSize() + packedTail.size();
    if (!fits(size) || !fits(compressedSize))
        return fail(QStringLiteral("%1 is too large for a workbook").arg(name));
    // Joins the CRCs of neighbouring texts from their values and the length of the second one, in
    // the order head, body, tail.
    uLong crc = crc32_combine(crcOf(head), body.crc(), z_off_t(body.size()));
    crc = crc32_combine(crc, crcOf(tail), z_off_t(tail.size()));
    Entry entry { name.toUtf8(), quint32(crc), quint32(compressedSize), quint32(size), 0 };
    if (!addEntry(entry) || !put(packedHead))
        return false;
    // Writing left the file at its end, and the compressed body is expected from its first byte.
    if (!bodyFile.seek(0))
        return fail(bodyFile.errorString());
    QByteArray chunk(outputChunk, Qt::Uninitialized);
    qint64 left = body.compressedSize();
    // Copies exactly the counted bytes: a body of 150000 goes in reads of 65536, 65536 and 18928.
    // A file that ends earlier is an error, as the header already states the full size.
    while (left > 0) {
        const qint64 read = bodyFile.read(chunk.data(), std::min<qint64>(left, chunk.size()));
        if (read <= 0)
            return fail(read < 0 ? bodyFile.errorString() : QStringLiteral("%1 is cut short").arg(name));
        // Wraps the chunk without copying it, which holds because the bytes are written before the
        // chunk is filled again.
        if (!put(QByteArray::fromRawData(chunk.constData(), read)))
            return false;
        left -= read;
    }
    return put(packedTail);
}

bool ZipArchive::finish()
{
    if (!m_error.isEmpty())
        return false;
    // Taken before the directory is put, since put() moves m_offset on.
    const qint64 directoryOffset = m_offset;
    QByteArray directory;
    for (const Entry& entry : m_entries) {
        append<quint32>(directory, zip::directoryEntrySignature);
        append<quint16>(directory, versionNeeded); // made by
        appendDescription(directory, entry);
        append<quint16>(directory, 0); // comment
        append<quint16>(directory, 0); // disk
        append<quint16>(directory, 0); // internal attributes
        append<quint32>(directory, 0); // external attributes
        append<quint32>(directory, entry.offset);
        directory += entry.name;
    }
    // The end record counts entries in 16 bits, so 65535 members are the most it can state.
    if (!fits(directory.size()) || m_entries.size() > std::numeric_limits<quint16>::max())
        return fail(QStringLiteral("the workbook is too large"));
    // Taken here because the end record is appended to the same array and must not count in the
    // directory's size.
    const qint64 directorySize = directory.size();
    append<quint32>(directory, zip::endOfDirectorySignature);
    append<quint16>(directory, 0); // this disk
    append<quint16>(directory, 0); // the directory's disk
    append<quint16>(directory, quint16(m_entries.size()));
    append<quint16>(directory, quint16(m_entries.size()));
    append<quint32>(directory, quint32(directorySize));
    append<quint32>(directory, quint32(directoryOffset));
    append<quint16>(directory, 0); // comment
    return put(directory) && (m_file.flush() || fail(m_file.errorString()));
}

// What a member's local header and its directory entry both say of it, from the version needed
// to the length of the extra field.
void ZipArchive::appendDescription(QByteArray& bytes, const Entry& entry)
{
    // These fields take 26 bytes. With the signature they make the 30 of zip::localHeaderSize, and
    // with the directory's own fields the 46 of zip::directoryEntrySize, so a change of width here
    // breaks both.
    append<quint16>(bytes, versionNeeded);
    append<quint16>(bytes, 0); // flags
    append<quint16>(bytes, zip::deflatedMethod);
    append<quint16>(bytes, dosTime);
    append<quint16>(bytes, dosDate);
    append<quint32>(bytes, entry.crc);
    append<quint32>(bytes, entry.compressedSize);
    append<quint32>(bytes, entry.size);
    append<quint16>(bytes, quint16(entry.name.size()));
    append<quint16>(bytes, 0); // extra field
}

bool ZipArchive::addEntry(Entry entry)
{
    // The header starts where the archive now ends, so the offset is taken before put() advances
    // it. The local header does not hold it; the directory does.
    entry.offset = quint32(m_offset);
    QByteArray header;
    append<quint32>(header, zip::localHeaderSignature);
    appendDescription(header, entry);
    header += entry.name;
    m_entries.push_back(std::move(entry));
    return put(header);
}

bool ZipArchive::fail(const QString& reason)
{
    // Keeps the first reason, and returns false so that callers can fail and return in one
    // expression.
    if (m_error.isEmpty())
        m_error = reason;
    return false;
}

bool ZipArchive::put(const QByteArray& bytes)
{
    if (m_file.write(bytes) != bytes.size())
        return fail(m_file.errorString());
    // Counts the bytes put through this object, not the file's position, so offsets in the
    // directory are relative to the first one.
    m_offset += bytes.size();
    return true;
}

// SIZE more bytes must leave 65536 spare below the 32-bit limit: at offset 0 the largest accepted
// size is 4294901758.
bool ZipArchive::fits(qint64 size) const
{
    // With room for the headers that come with it.
    return size >= 0 && m_offset + size + (1 << 16) < qint64(std::numeric_limits<quint32>::max());
}

} // namespace output
