#pragma once

#include <QByteArray>
#include <QRawFont>
#include <QString>

#include <vector>

namespace report::pdf {

class ObjectFile;

// One TrueType face embedded as a CID-keyed font (Identity-H, CIDs equal to glyph ids): it
// collects the glyphs the pages show, with the characters they stand for, and at the end writes
// the face subset to those glyphs, their widths and the map back to Unicode.
class EmbeddedFont {
public:
    EmbeddedFont(const QRawFont& raw, int objectNumber);

    // Whether RAW can be embedded this way: its outlines are TrueType ones.
    static bool isEmbeddable(const QRawFont& raw);

    int objectNumber() const { return m_objectNumber; }
    // Records that GLYPH shows CHARACTER; its advance in thousandths of the font size.
    double use(quint32 glyph, char16_t character);

    // Writes the font's objects; false when the face cannot be subset.
    bool write(ObjectFile& file) const;

private:
    struct Glyph {
        double width = -1; // negative: not used
        char16_t character = 0;
    };
    // The glyphs used, by glyph id.
    std::vector<quint32> usedGlyphs() const;

    QByteArray subsetTag() const;
    QByteArray widths() const;
    QByteArray toUnicode() const;
    QByteArray descriptor(const QByteArray& name, int fontFile) const;

    QRawFont m_raw;
    int m_objectNumber;
    std::vector<Glyph> m_glyphs; // by glyph id
};

// The subset of the TrueType face RAW to GLYPHS, glyph ids kept; empty when it fails.
QByteArray subsetTrueType(const QRawFont& raw, const std::vector<quint32>& glyphs);

} // namespace report::pdf
