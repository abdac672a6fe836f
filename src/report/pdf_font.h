#pragma once

#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <QString>

#include <array>
#include <memory>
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

    // The glyph of a character, and its advance in thousandths of the font size.
    struct CharacterGlyph {
        quint16 glyph = 0; // 0: the face lacks it
        bool used = false;
        float width = 0;
    };
    // The glyph CHARACTER is shown with, recorded as used.
    const CharacterGlyph& glyphOf(char16_t character)
    {
        CharacterGlyph& found = characterGlyph(character);
        if (!found.used)
            use(found, character);
        return found;
    }
    // How far the glyph of RIGHT moves from where the advance of the glyph of LEFT puts it, in
    // thousandths of the font size: the face's kerning of the pair, as Qt applies it.
    float kerning(char16_t left, char16_t right)
    {
        if (left < latinKerningSide && right < latinKerningSide) {
            float& known = m_latinKerning[left * latinKerningSide + right];
            if (known == unknownKerning)
                known = measureKerning(left, right);
            return known;
        }
        return otherKerning(left, right);
    }

    // Writes the font's objects; false when the face cannot be subset.
    bool write(ObjectFile& file) const;

private:
    static constexpr std::size_t latinKerningSide = 256;
    static constexpr float unknownKerning = -1e9f;
    using CharacterBlock = std::array<CharacterGlyph, 256>;

    CharacterGlyph& characterGlyph(char16_t character)
    {
        std::unique_ptr<CharacterBlock>& block = m_characterBlocks[character >> 8];
        if (!block)
            block = characterBlock(character >> 8);
        return (*block)[character & 0xff];
    }
    std::unique_ptr<CharacterBlock> characterBlock(int high) const;
    void use(CharacterGlyph& glyph, char16_t character);
    float measureKerning(char16_t left, char16_t right);
    float otherKerning(char16_t left, char16_t right);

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

    // The face at one pixel per design unit, where Qt's advances and kerning are exact.
    QRawFont m_raw;
    int m_objectNumber;
    std::vector<Glyph> m_glyphs; // by glyph id
    std::array<std::unique_ptr<CharacterBlock>, 256> m_characterBlocks;
    std::vector<float> m_latinKerning;
    QHash<quint32, float> m_otherKerning;
};

// The subset of the TrueType face RAW to GLYPHS, glyph ids kept; empty when it fails.
QByteArray subsetTrueType(const QRawFont& raw, const std::vector<quint32>& glyphs);

} // namespace report::pdf
