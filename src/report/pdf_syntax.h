#pragma once

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QString>

namespace report::pdf {

// A number as PDF writes it: at most DECIMALS decimals, no exponent, no trailing zeros; written
// at OUT, which has room for numberRoom characters, and the end returned.
constexpr std::size_t numberRoom = 400;
char* formatNumber(char* out, double value, int decimals = 4);
// BYTES as a binary string in parentheses; the bytes that end or escape a string, and line ends
// (which a reader would turn into a plain line feed), are escaped. Written at OUT, which has
// room for literalStringRoom(BYTES) characters, and the end returned.
constexpr qsizetype literalStringRoom(QByteArrayView bytes)
{
    return 2 + 2 * bytes.size();
}
char* formatLiteralString(char* out, QByteArrayView bytes);

// The same appended to a QByteArray or a std::string.
template <typename Buffer> void appendNumber(Buffer& out, double value, int decimals = 4)
{
    char number[numberRoom];
    out.append(number, formatNumber(number, value, decimals) - number);
}
template <typename Buffer> void appendLiteralString(Buffer& out, QByteArrayView bytes)
{
    const auto start = out.size();
    out.resize(start + literalStringRoom(bytes));
    out.resize(formatLiteralString(out.data() + start, bytes) - out.data());
}
// "r g b" of COLOR, each in 0..1.
template <typename Buffer> void appendColor(Buffer& out, const QColor& color)
{
    const QColor rgb = color.toRgb();
    appendNumber(out, rgb.redF());
    out.append(" ", 1);
    appendNumber(out, rgb.greenF());
    out.append(" ", 1);
    appendNumber(out, rgb.blueF());
}
// A text string for the document information: plain when ASCII, else UTF-16 with its mark.
void appendTextString(QByteArray& out, const QString& text);
// A date as the document information writes it: D:YYYYMMDDHHmmSS+HH'mm'.
QByteArray dateString(const QDateTime& when);
// DATA compressed as a zlib stream, for /FlateDecode.
QByteArray deflate(QByteArrayView data);

} // namespace report::pdf
