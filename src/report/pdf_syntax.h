#pragma once

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QString>

#include <span>

namespace report::pdf {

// A number as PDF writes it: at most DECIMALS decimals, no exponent, no trailing zeros.
void appendNumber(QByteArray& out, double value, int decimals = 4);
// A binary string in parentheses; the bytes that end or escape a string, and line ends (which
// a reader would turn into a plain line feed), are escaped.
void appendLiteralString(QByteArray& out, QByteArrayView bytes);
// GLYPHS as a binary string of two bytes each, high byte first, escaped likewise.
void appendGlyphString(QByteArray& out, std::span<const quint16> glyphs);
// A text string for the document information: plain when ASCII, else UTF-16 with its mark.
void appendTextString(QByteArray& out, const QString& text);
// "r g b" of COLOR, each in 0..1.
void appendColor(QByteArray& out, const QColor& color);
// A date as the document information writes it: D:YYYYMMDDHHmmSS+HH'mm'.
QByteArray dateString(const QDateTime& when);
// DATA compressed as a zlib stream, for /FlateDecode.
QByteArray deflate(QByteArrayView data);

} // namespace report::pdf
