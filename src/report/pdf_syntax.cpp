#include "report/pdf_syntax.h"

#include <QDateTime>
#include <QTimeZone>

#include <libdeflate.h>

#include <charconv>
#include <cmath>
#include <memory>

namespace report::pdf {

namespace {

// libdeflate's level 6 compresses page content about as tightly as zlib's and in a third of the
// time.
constexpr int compressionLevel = 6;

void appendEscaped(QByteArray& out, char byte)
{
    switch (byte) {
    case '(':
    case ')':
    case '\\':
        out.append('\\');
        out.append(byte);
        break;
    case '\r':
        out.append("\\r", 2);
        break;
    case '\n':
        out.append("\\n", 2);
        break;
    default:
        out.append(byte);
    }
}

} // namespace

void appendNumber(QByteArray& out, double value, int decimals)
{
    char buffer[64];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        out.append('0');
        return;
    }
    char* end = result.ptr;
    if (decimals > 0) {
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
    if (end - buffer == 2 && buffer[0] == '-' && buffer[1] == '0')
        out.append('0');
    else
        out.append(buffer, end - buffer);
}

void appendLiteralString(QByteArray& out, QByteArrayView bytes)
{
    out.append('(');
    for (const char byte : bytes)
        appendEscaped(out, byte);
    out.append(')');
}

void appendGlyphString(QByteArray& out, std::span<const quint16> glyphs)
{
    out.append('(');
    for (const quint16 glyph : glyphs) {
        appendEscaped(out, char(glyph >> 8));
        appendEscaped(out, char(glyph & 0xff));
    }
    out.append(')');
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

void appendColor(QByteArray& out, const QColor& color)
{
    const QColor rgb = color.toRgb();
    appendNumber(out, rgb.redF());
    out.append(' ');
    appendNumber(out, rgb.greenF());
    out.append(' ');
    appendNumber(out, rgb.blueF());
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

QByteArray deflate(QByteArrayView data)
{
    struct Free {
        void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
    };
    // One compressor a thread, made once: it holds a few hundred kilobytes of tables.
    thread_local const std::unique_ptr<libdeflate_compressor, Free> compressor(
        libdeflate_alloc_compressor(compressionLevel));
    if (!compressor)
        return {};
    QByteArray out(qsizetype(libdeflate_zlib_compress_bound(compressor.get(), std::size_t(data.size()))),
        Qt::Uninitialized);
    const std::size_t size = libdeflate_zlib_compress(
        compressor.get(), data.data(), std::size_t(data.size()), out.data(), std::size_t(out.size()));
    if (size == 0)
        return {};
    out.truncate(qsizetype(size));
    return out;
}

} // namespace report::pdf
