/*
 * Fills the tables behind glyph() and kerning() on first use, asking the font for 256 characters
 * at a time or for one pair, so that later lookups do not reach the font engine.
 */
#include "report/glyph_metrics.h"

#include <QString>

namespace report {

GlyphMetrics::GlyphMetrics(const QRawFont& raw)
    : m_raw(raw)
{
}

std::unique_ptr<GlyphMetrics::Block> GlyphMetrics::makeBlock(int high) const
{
    auto block = std::make_unique<Block>();
    // Surrogates map to no glyph one by one; their pairs are never looked up here.
    if (QChar::isSurrogate(char16_t(high << 8)))
        return block;
    QString characters;
    for (int low = 0; low < 256; ++low)
        characters.append(QChar(char16_t(high << 8 | low)));
    const QList<quint32> ids = m_raw.glyphIndexesForString(characters);
    // Ids are matched to characters by position, so a list of another length leaves the block
    // empty rather than misaligned.
    if (ids.size() != characters.size())
        return block;
    const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(ids, QRawFont::UseDesignMetrics);
    for (int low = 0; low < 256; ++low) {
        if (ids.at(low) == 0 || ids.at(low) > 0xffff)
            continue;
        (*block)[std::size_t(low)] = Glyph { quint16(ids.at(low)), float(advances.at(low).x()) };
    }
    return block;
}

float GlyphMetrics::measureKerning(char16_t left, char16_t right)
{
    const quint32 leftId = glyph(left).id;
    const quint32 rightId = glyph(right).id;
    if (leftId == 0 || rightId == 0)
        return 0;
    const QList<quint32> pair { leftId, rightId };
    const QList<QPointF> kerned
        = m_raw.advancesForGlyphIndexes(pair, QRawFont::UseDesignMetrics | QRawFont::KernedAdvances);
    // Kerning is the left glyph's kerned advance less its plain one: 9.25 against 10 gives -0.75.
    return kerned.size() == 2 ? float(kerned.first().x()) - glyph(left).advance : 0;
}

float GlyphMetrics::sparseKerning(char16_t left, char16_t right)
{
    // The left character fills the upper 16 bits, so the order of the pair counts: 0x0100 followed
    // by 0x0041 gives 0x01000041.
    const quint32 key = quint32(left) << 16 | right;
    auto found = m_sparseKerning.constFind(key);
    if (found == m_sparseKerning.constEnd())
        found = m_sparseKerning.insert(key, measureKerning(left, right));
    return *found;
}

} // namespace report
