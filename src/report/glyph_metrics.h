#pragma once

#include <QHash>
#include <QRawFont>

#include <array>
#include <memory>
#include <vector>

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
            if (m_denseKerning.empty())
                m_denseKerning.assign(denseSide * denseSide, unknown);
            float& known = m_denseKerning[left * denseSide + right];
            if (known == unknown)
                known = measureKerning(left, right);
            return known;
        }
        return sparseKerning(left, right);
    }

private:
    using Block = std::array<Glyph, 256>;
    // Pairs of Latin-1 characters are kept in a table; others in a hash.
    static constexpr std::size_t denseSide = 256;
    static constexpr float unknown = -1e30f;

    std::unique_ptr<Block> makeBlock(int high) const;
    float measureKerning(char16_t left, char16_t right);
    float sparseKerning(char16_t left, char16_t right);

    QRawFont m_raw;
    std::array<std::unique_ptr<Block>, 256> m_blocks;
    std::vector<float> m_denseKerning;
    QHash<quint32, float> m_sparseKerning;
};

} // namespace report
