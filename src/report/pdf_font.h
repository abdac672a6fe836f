#pragma once

#include "report/glyph_metrics.h"

#include <QByteArray>
#include <QRawFont>
#include <QString>

#include <array>
#include <bitset>
#include <vector>

namespace report::pdf {

class ObjectFile;

// One TrueType face embedded as a CID-keyed font (CIDs equal to glyph ids): it collects the
// glyphs the pages show, with the characters they stand for, and at the end writes the face
// subset to those glyphs, their widths and the maps from codes to glyphs and back to Unicode.
//
// The pages show each glyph by a one-byte code, half the bytes of Identity-H: a font resource
// of the face holds 256 codes, and a face showing more glyphs gets more resources. A glyph keeps
// the low byte of its id as its code when it is free, so Latin text mostly reads as glyph ids.
class EmbeddedFont {
public:
    // The font's objects are numbered in FILE, which outlives it.
    EmbeddedFont(const QRawFont& raw, ObjectFile& file);

    // Whether RAW can be embedded this way: its outlines are TrueType ones.
    static bool isEmbeddable(const QRawFont& raw);

    // The glyphs of the characters, their advances and kerning in design units.
    GlyphMetrics& metrics() { return m_metrics; }
    double unitsPerEm() const { return m_metrics.rawFont().unitsPerEm(); }

    // How the content shows a glyph: in font resource /F<font>, as BYTE.
    struct Code {
        int font = 0;
        char byte = 0;
    };
    // The code of GLYPH, which shows CHARACTER; the glyph is recorded for the subset and the
    // maps.
    Code codeOf(const GlyphMetrics::Glyph& glyph, char16_t character)
    {
        if (glyph.id < m_codes.size() && m_codes[glyph.id].font != 0)
            return m_codes[glyph.id];
        return assignCode(glyph, character);
    }

    // Writes the font's objects, if it showed any glyph; false when the face cannot be subset.
    bool write(ObjectFile& file) const;

private:
    // One font resource: up to 256 codes and the glyphs and characters they show.
    struct Resource {
        int object = 0;
        std::array<quint16, 256> glyphs {};
        std::array<char16_t, 256> characters {};
        std::bitset<256> used;
    };
    Code assignCode(const GlyphMetrics::Glyph& glyph, char16_t character);

    // The glyphs used, by glyph id.
    std::vector<quint32> usedGlyphs() const;

    QByteArray subsetTag() const;
    QByteArray widths() const;
    QByteArray encoding(const Resource& resource, const QByteArray& name) const;
    QByteArray toUnicode(const Resource& resource) const;
    QByteArray descriptor(const QByteArray& name, int fontFile) const;

    QRawFont m_raw;
    ObjectFile& m_file;
    // At one pixel per design unit, where Qt's advances and kerning are exact.
    GlyphMetrics m_metrics;
    std::vector<double> m_widths; // in thousandths, by glyph id; negative: not used
    std::vector<Code> m_codes; // by glyph id; font 0 while it has none
    std::vector<Resource> m_resources;
};

// The subset of the TrueType face RAW to GLYPHS, glyph ids kept; empty when it fails.
QByteArray subsetTrueType(const QRawFont& raw, const std::vector<quint32>& glyphs);

} // namespace report::pdf
