#pragma once

#include <QHash>
#include <QRawFont>

#include <array>
#include <memory>

namespace report {

// The glyphs of a font's characters, their advances and the kerning of character pairs, as
// QRawFont gives them at its pixel size (design metrics, kerning from the face's kerning table),
// kept in tables: laying a long report out and writing it ask for the same few hundred
// characters millions of times, and the font engine loads a glyph to answer each time.
class GlyphMetrics {
public:
    explicit GlyphMetrics(const QRawFont& raw);

    const QRawFont& rawFont() const { return m_raw; }

    struct Glyph {
        quint16 id = 0; // 0: the font lacks the character
        float advance = 0; // pixels
    };
    const Glyph& glyph(char16_t character)
    {
        std::unique_ptr<Block>& block = m_blocks[character >> 8];
        if (!block)
            block = makeBlock(character >> 8);
        return (*block)[character & 0xff];
    }
    // How far the glyph of RIGHT moves from where the advance of the glyph of LEFT puts it, in
    // pixels.
    float kerning(char16_t left, char16_t right)
    {
        if (left < denseSide && right < denseSide) {
            std::unique_ptr<KerningRow>& row = m_denseKerning[left];
            if (!row) {
                row = std::make_unique<KerningRow>();
                row->fill(unknown);
            }
            float& known = (*row)[right];
            if (known == unknown)
                known = measureKerning(left, right);
            return known;
        }
        return sparseKerning(left, right);
    }

private:
    using Block = std::array<Glyph, 256>;
    // Pairs of Latin-1 characters are kept in a table, a row for each first character met;
    // others in a hash.
    static constexpr std::size_t denseSide = 256;
    using KerningRow = std::array<float, denseSide>;
    static constexpr float unknown = -1e30f;

    std::unique_ptr<Block> makeBlock(int high) const;
    float measureKerning(char16_t left, char16_t right);
    float sparseKerning(char16_t left, char16_t right);

    QRawFont m_raw;
    std::array<std::unique_ptr<Block>, 256> m_blocks;
    std::array<std::unique_ptr<KerningRow>, denseSide> m_denseKerning;
    QHash<quint32, float> m_sparseKerning;
};

} // namespace report
