#pragma once

#include "report/glyph_metrics.h"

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

    // The glyphs of the characters, their advances and kerning in design units.
    GlyphMetrics& metrics() { return m_metrics; }
    double unitsPerEm() const { return m_metrics.rawFont().unitsPerEm(); }
    // The glyph of CHARACTER, recorded as shown for the subset and the map back to Unicode.
    const GlyphMetrics::Glyph& glyphOf(char16_t character)
    {
        const GlyphMetrics::Glyph& glyph = m_metrics.glyph(character);
        if (glyph.id != 0 && (glyph.id >= m_glyphs.size() || m_glyphs[glyph.id].width < 0))
            use(glyph, character);
        return glyph;
    }

    // Writes the font's objects; false when the face cannot be subset.
    bool write(ObjectFile& file) const;

private:
    void use(const GlyphMetrics::Glyph& glyph, char16_t character);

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
    // At one pixel per design unit, where Qt's advances and kerning are exact.
    GlyphMetrics m_metrics;
    std::vector<Glyph> m_glyphs; // by glyph id
};

// The subset of the TrueType face RAW to GLYPHS, glyph ids kept; empty when it fails.
QByteArray subsetTrueType(const QRawFont& raw, const std::vector<quint32>& glyphs);

} // namespace report::pdf
