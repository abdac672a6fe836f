#include "report/pdf_syntax.h"

#include <QDateTime>
#include <QTimeZone>

#include <libdeflate.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace report::pdf {

namespace {

// libdeflate's level 1 makes a long report's file 5% larger than its level 5, in half the time:
// the processor time of a run counts for more than the bytes.
constexpr int compressionLevel = 1;

// Writes BYTE of a string at OUT, escaped when it would end the string, escape the next byte or
// be read as a line end; returns the end.
char* putEscaped(char* out, char byte)
{
    if (byte == '(' || byte == ')' || byte == '\\')
        *out++ = '\\';
    else if (byte == '\r' || byte == '\n') {
        *out++ = '\\';
        byte = byte == '\r' ? 'r' : 'n';
    }
    *out++ = byte;
    return out;
}

} // namespace

char* formatNumber(char* out, double value, int decimals)
{
    // Page content is mostly numbers: they are printed here digit by digit from the value scaled
    // to an integer, which costs a fraction of the general conversion.
    static constexpr double scales[] = { 1, 10, 100, 1000, 10000 };
    const double scaled
        = decimals >= 0 && decimals <= 4 ? std::round(std::fabs(value) * scales[decimals]) : -1;
    if (!(scaled >= 0 && scaled < 1e15)) {
        const auto result = std::to_chars(out, out + numberRoom, value, std::chars_format::fixed, decimals);
        return result.ec == std::errc() ? result.ptr : out;
    }
    char digits[24];
    char* end = digits + sizeof digits;
    char* first = end;
    auto number = quint64(scaled);
    int fraction = decimals;
    // The fraction's trailing zeros are never written.
    while (fraction > 0 && number % 10 == 0) {
        number /= 10;
        --fraction;
    }
    for (; fraction > 0; --fraction) {
        *--first = char('0' + number % 10);
        number /= 10;
    }
    if (first != end)
        *--first = '.';
    do {
        *--first = char('0' + number % 10);
        number /= 10;
    } while (number != 0);
    if (value < 0 && scaled != 0)
        *--first = '-';
    return std::copy(first, end, out);
}

char* formatLiteralString(char* out, QByteArrayView bytes)
{
    *out++ = '(';
    for (const char byte : bytes)
        out = putEscaped(out, byte);
    *out++ = ')';
    return out;
}

void appendTextString(QByteArray& out, const QString& text)
{
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (ascii) {
        appendLiteralString(out, text.toLatin1());
        return;
    }
    QByteArray utf16("\xfe\xff", 2);
    for (const QChar c : text) {
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xff));
    }
    out.append('<');
    out.append(utf16.toHex());
    out.append('>');
}

QByteArray dateString(const QDateTime& when)
{
    const int offset = when.offsetFromUtc() / 60;
    const QChar sign = offset < 0 ? QLatin1Char('-') : QLatin1Char('+');
    return (QStringLiteral("D:") + when.toString(QStringLiteral("yyyyMMddHHmmss")) + sign
        + QStringLiteral("%1'%2'")
              .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
              .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0')))
        .toLatin1();
}

namespace {

struct FreeCompressor {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};
using Compressor = std::unique_ptr<libdeflate_compressor, FreeCompressor>;

// The compressors made so far, each lent to one deflate at a time: a compressor holds a few
// hundred kilobytes of tables, too many to build for every stream. They are kept here rather than
// in thread-local storage, since a thread-local object with a destructor keeps the library loaded
// until its thread ends, and for the GUI thread that is the process's exit, when the library's
// other objects are gone.
class CompressorPool {
public:
    Compressor take()
    {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_idle.empty()) {
                Compressor compressor = std::move(m_idle.back());
                m_idle.pop_back();
                return compressor;
            }
        }
        return Compressor(libdeflate_alloc_compressor(compressionLevel));
    }

    void giveBack(Compressor compressor)
    {
        const std::lock_guard lock(m_mutex);
        m_idle.push_back(std::move(compressor));
    }

private:
    std::mutex m_mutex;
    std::vector<Compressor> m_idle;
};

CompressorPool& compressors()
{
    static CompressorPool pool;
    return pool;
}

} // namespace

QByteArray deflate(QByteArrayView data)
{
    Compressor compressor = compressors().take();
    if (!compressor)
        return {};
    QByteArray out(qsizetype(libdeflate_zlib_compress_bound(compressor.get(), std::size_t(data.size()))),
        Qt::Uninitialized);
    const std::size_t size = libdeflate_zlib_compress(
        compressor.get(), data.data(), std::size_t(data.size()), out.data(), std::size_t(out.size()));
    compressors().giveBack(std::move(compressor));
    if (size == 0)
        return {};
    out.truncate(qsizetype(size));
    return out;
}

} // namespace report::pdf
