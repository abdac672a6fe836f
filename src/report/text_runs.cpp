/*
 * Measures, trims and draws strings at one device resolution, taking millimetres from its callers
 * and working in device dots inside. A font description or shared format is first turned into an
 * index into m_fonts, whose entry holds the raw font and its glyph metrics. Text is then measured
 * by adding up advances and kerning, with Qt's full layout as the fallback when a character needs
 * shaping or the font lacks it. place and drawText keep the result as a cached run under string
 * and font index, while fit and surelyFits measure without filling that cache. Indices and runs
 * hold for the current resolution only, so changing it empties both.
 */
#include "report/text_runs.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

namespace report {

namespace {

// A point is 1/72 inch: 10 pt is 3.53 mm, which at 1200 dpi (47.24 dots per millimetre) makes
// 166.67 dots.
constexpr double millimetresPerPoint = 25.4 / 72.0;
// Beyond this many distinct strings the cache starts afresh rather than grow with the rows.
constexpr qsizetype maximumCachedRuns = 50000;

} // namespace

TextRuns::TextRuns(double dotsPerMillimetre)
    : m_dotsPerMillimetre(dotsPerMillimetre)
{
}

void TextRuns::setDotsPerMillimetre(double dotsPerMillimetre)
{
    // Without this test, repeating the call with the same value would throw away every measured
    // font and run.
    if (dotsPerMillimetre == m_dotsPerMillimetre)
        return;
    m_dotsPerMillimetre = dotsPerMillimetre;
    clear();
}

void TextRuns::clear()
{
    // Run keys hold indices into m_fonts, so the two must go together, and the remembered format's
    // index with them. m_lastFont may stay: fontIndex checks it against the size before using it.
    m_fonts.clear();
    m_runs.clear();
    m_lastFormat.reset();
    m_lastFormatFont = -1;
}

QFont TextRuns::deviceFont(const FontSpec& design) const
{
    QFont font(design.family);
    font.setBold(design.bold);
    font.setItalic(design.italic);
    font.setUnderline(design.underline);
    // Unhinted outlines keep widths proportional to the size, so a page laid out at 1200 dpi fits
    // its boxes the same way on a 96 dpi screen.
    font.setHintingPreference(QFont::PreferNoHinting);
    // QFont takes whole pixels only and rejects sizes below 1, hence the rounding and the floor:
    // 166.67 becomes 167. fontIndex puts the exact size back on the raw font.
    font.setPixelSize(std::max(1, qRound(design.pointSize * millimetresPerPoint * m_dotsPerMillimetre)));
    return font;
}

int TextRuns::fontIndex(const SharedTextFormat& format)
{
    // Compares the pointer, not the contents. The index is looked up before the format is stored,
    // so a lookup that throws leaves the remembered pair matching.
    if (format != m_lastFormat) {
        m_lastFormatFont = fontIndex(format->font);
        m_lastFormat = format;
    }
    return m_lastFormatFont;
}

int TextRuns::fontIndex(const FontSpec& design)
{
    // After clear m_lastFont can lie past the end, so the bound is tested before the entry is
    // read.
    if (m_lastFont < m_fonts.size() && m_fonts[m_lastFont].design.sameFace(design))
        return int(m_lastFont);
    // The member itself is the loop counter: a hit leaves it on the entry found, and a miss leaves
    // it at m_fonts.size(), the index that push_back below gives the new entry.
    for (m_lastFont = 0; m_lastFont < m_fonts.size(); ++m_lastFont) {
        // Runs of one face serve every colour: the pen colours them when they are drawn.
        if (m_fonts[m_lastFont].design.sameFace(design))
            return int(m_lastFont);
    }
    FontEntry entry;
    entry.design = design;
    entry.raw = QRawFont::fromFont(deviceFont(design));
    // An invalid raw font leaves metrics null, which sends its text through QFontMetricsF and
    // QPainter's own layout in the other methods. The fractional size is set before the metrics
    // are built from the font.
    if (entry.raw.isValid()) {
        entry.raw.setPixelSize(design.pointSize * millimetresPerPoint * m_dotsPerMillimetre);
        entry.metrics = std::make_unique<GlyphMetrics>(entry.raw);
    }
    // This may move the whole vector, so a FontEntry reference must not be kept across the lookup
    // of another font.
    m_fonts.push_back(std::move(entry));
    return int(m_lastFont);
}

double TextRuns::simpleWidth(const FontEntry& font, const QString& text, std::vector<double>* edges)
{
    // Any -1 from here means "not measurable this way", not a width. EDGES must already have one
    // more element than TEXT, with 0 in the first; after a failure it may be partly filled.
    if (!font.metrics)
        return -1;
    GlyphMetrics& metrics = *font.metrics;
    double width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (needsShaping(c))
            return -1;
        const GlyphMetrics::Glyph& glyph = metrics.glyph(c.unicode());
        // Glyph 0 is the font's missing-glyph box.
        if (glyph.id == 0)
            return -1;
        // Kerning moves the next glyph: Qt adds it to this glyph's advance.
        width += glyph.advance;
        // With advances 10 and 10 and a kerning of -1 between them, the edges become 0, 9 and 19.
        if (i + 1 < text.size())
            width += metrics.kerning(c.unicode(), text.at(i + 1).unicode());
        if (edges)
            (*edges)[std::size_t(i) + 1] = width;
    }
    return width;
}

const TextRuns::Run& TextRuns::run(const QString& text, int font)
{
    RunKey key { text, font };
    auto found = m_runs.constFind(key);
    if (found != m_runs.constEnd())
        return *found;
    // Clearing or inserting invalidates the references and glyph pointers handed out earlier, so a
    // Placement is good only until the next call.
    if (m_runs.size() >= maximumCachedRuns)
        m_runs.clear();

    Run result;
    const FontEntry& entry = m_fonts[std::size_t(font)];
    // Characters that need shaping and glyphs the font lacks go through the full text layout.
    std::vector<double> edges(std::size_t(text.size()) + 1, 0.0);
    result.width = simpleWidth(entry, text, &edges);
    if (result.width >= 0) {
        QList<quint32> glyphs;
        QList<QPointF> positions;
        glyphs.reserve(text.size());
        positions.reserve(text.size());
        // Each glyph sits at the left edge of its character on baseline 0; the last edge is the
        // run's width and places nothing.
        for (qsizetype i = 0; i < text.size(); ++i) {
            glyphs.append(entry.metrics->glyph(text.at(i).unicode()).id);
            positions.append(QPointF(edges[std::size_t(i)], 0));
        }
        result.glyphs.setRawFont(entry.raw);
        result.glyphs.setGlyphIndexes(glyphs);
        result.glyphs.setPositions(positions);
        result.glyphs.setUnderline(entry.design.underline);
        result.shaped = true;
    }
    // Such a run keeps its width alone. place then hands out null glyphs, and drawText lays the
    // string out again at each draw.
    if (!result.shaped) {
        const QFontMetricsF metrics(deviceFont(entry.design));
        result.width = metrics.horizontalAdvance(text);
    }
    return *m_runs.insert(key, std::move(result));
}

double TextRuns::widthMillimetres(const QString& text, const FontSpec& font)
{
    if (text.isEmpty())
        return 0;
    // The quick measurement leaves no run behind; only text that needs the costlier layout is
    // cached.
    const int index = fontIndex(font);
    const double simple = simpleWidth(m_fonts[std::size_t(index)], text);
    return (simple >= 0 ? simple : run(text, index).width) / m_dotsPerMillimetre;
}

bool TextRuns::surelyFits(const QString& text, const FontSpec& font, double width)
{
    const FontEntry& entry = m_fonts[std::size_t(fontIndex(font))];
    if (!entry.metrics)
        return false;
    // False means "not certain", never "too wide". For a width of 100 dots, a sum of 97 passes
    // (99.91) while 98 does not (100.94) and is left to fit's exact measurement.
    double sum = 0;
    for (const QChar c : text) {
        const GlyphMetrics::Glyph& glyph = entry.metrics->glyph(c.unicode());
        if (glyph.id == 0 || needsShaping(c))
            return false;
        sum += glyph.advance;
    }
    // Kerning moves a glyph by a small part of its advance: a margin covers it.
    return sum * 1.03 <= width * m_dotsPerMillimetre;
}

std::vector<double> TextRuns::characterEdges(const QString& text, int font)
{
    // Measured without caching a run: values cut to their box are many and seldom drawn whole.
    const FontEntry& entry = m_fonts[std::size_t(font)];
    std::vector<double> edges(std::size_t(text.size()) + 1, 0.0);
    if (simpleWidth(entry, text, &edges) >= 0)
        return edges;
    if (entry.metrics) {
        const QList<quint32> glyphs = entry.raw.glyphIndexesForString(text);
        // Edges need exactly one glyph per character. A surrogate pair yields one glyph for two
        // characters, so the counts differ and the text takes the slower path below.
        bool complete = glyphs.size() == text.size() && !glyphs.contains(0u);
        if (complete) {
            const QList<QPointF> advances = entry.raw.advancesForGlyphIndexes(
                glyphs, QRawFont::KernedAdvances | QRawFont::UseDesignMetrics);
            for (qsizetype i = 0; i < advances.size(); ++i)
                edges[std::size_t(i) + 1] = edges[std::size_t(i)] + advances.at(i).x();
            return edges;
        }
    }
    // Each prefix is laid out from its beginning, so the cost grows with the square of the length.
    // This overwrites whatever simpleWidth left in the edges.
    const QFontMetricsF metrics(deviceFont(entry.design));
    for (qsizetype i = 1; i <= text.size(); ++i)
        edges[std::size_t(i)] = metrics.horizontalAdvance(text.left(i));
    return edges;
}

QString TextRuns::fit(const QString& text, const FontSpec& font, double widthMm, Qt::Alignment alignment)
{
    if (text.isEmpty() || surelyFits(text, font, widthMm))
        return text;
    const std::vector<double> edges = characterEdges(text, fontIndex(font));
    // The tiny allowance keeps rounding in the product from costing a character that fits exactly.
    const double room = widthMm * m_dotsPerMillimetre + 1e-6;
    qsizetype first = 0;
    qsizetype end = text.size();
    auto width = [&] { return edges[std::size_t(end)] - edges[std::size_t(first)]; };
    bool fromStart = false;
    // With characters 10 dots wide and room for 30, five centred ones lose the last, then the
    // first, and the middle three stay. If not even one fits, the range closes and the result is
    // empty.
    while (end > first && width() > room) {
        if (alignment & Qt::AlignRight)
            ++first;
        else if (alignment & Qt::AlignHCenter) {
            // Centred text loses characters at both ends in turn.
            if (fromStart)
                ++first;
            else
                --end;
            fromStart = !fromStart;
        } else
            --end;
    }
    if (first == 0 && end == text.size())
        return text;
    // A surrogate pair is never split.
    if (first > 0 && first < text.size() && text.at(first).isLowSurrogate())
        ++first;
    // With a pair at indices 2 and 3 and END at 3, END moves back to 2 and the whole pair goes.
    if (end > first && text.at(end - 1).isHighSurrogate())
        --end;
    return text.mid(first, end - first);
}

double TextRuns::lineHeightMillimetres(const FontSpec& font)
{
    const FontEntry& entry = m_fonts[std::size_t(fontIndex(font))];
    // QFontMetricsF::height is ascent plus descent too, so both branches give the same measure,
    // without leading.
    if (entry.metrics)
        return (entry.raw.ascent() + entry.raw.descent()) / m_dotsPerMillimetre;
    const QFontMetricsF metrics(deviceFont(font));
    return metrics.height() / m_dotsPerMillimetre;
}

double TextRuns::ascentMillimetres(const FontSpec& font)
{
    const FontEntry& entry = m_fonts[std::size_t(fontIndex(font))];
    if (entry.metrics)
        return entry.raw.ascent() / m_dotsPerMillimetre;
    const QFontMetricsF metrics(deviceFont(font));
    return metrics.ascent() / m_dotsPerMillimetre;
}

bool TextRuns::beyondLatinNeedsShaping(QChar c)
{
    // Half of a pair has no useful category or script of its own. needsShaping calls this only
    // from U+0300 up, so plain and accented Latin text skips these lookups.
    if (c.isSurrogate())
        return true;
    // Marks combine with the letter before them, format characters steer the layout, and the
    // scripts other than these join or reorder their letters. Dashes, quotes, currency signs and
    // the like (the common script) are drawn as they come.
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return true;
    default:
        break;
    }
    switch (c.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
        return false;
    default:
        return true;
    }
}

TextRuns::Face TextRuns::face(const SharedTextFormat& format)
{
    const FontEntry& entry = m_fonts[std::size_t(fontIndex(format))];
    if (entry.metrics)
        return Face { entry.raw, entry.raw.ascent(), entry.raw.descent() };
    const QFontMetricsF metrics(deviceFont(entry.design));
    return Face { QRawFont(), metrics.ascent(), metrics.descent() };
}

QPointF TextRuns::origin(const QRectF& box, Qt::Alignment alignment, double width, const Face& face)
{
    // Left and top are the defaults when no other flag is set. In a box 100 dots high with ascent
    // 20 and descent 5, the baseline lies at 20 for top, 57.5 for centre and 95 for bottom.
    double x = box.left();
    if (alignment & Qt::AlignRight)
        x = box.right() - width;
    else if (alignment & Qt::AlignHCenter)
        x = box.left() + (box.width() - width) / 2;
    double baseline = box.top() + face.ascent;
    if (alignment & Qt::AlignBottom)
        baseline = box.bottom() - face.descent;
    else if (alignment & Qt::AlignVCenter)
        baseline = box.top() + (box.height() - face.ascent - face.descent) / 2 + face.ascent;
    return QPointF(x, baseline);
}

TextRuns::Placement TextRuns::place(const TextItem& item, const QRectF& boxMillimetres)
{
    // The reference stays good through the call to face below, which touches m_fonts but not
    // m_runs.
    const Run& textRun = run(item.text, fontIndex(item.format));
    const QRectF box(boxMillimetres.x() * m_dotsPerMillimetre, boxMillimetres.y() * m_dotsPerMillimetre,
        boxMillimetres.width() * m_dotsPerMillimetre, boxMillimetres.height() * m_dotsPerMillimetre);
    return Placement { origin(box, item.alignment(), textRun.width, face(item.format)),
        textRun.shaped ? &textRun.glyphs : nullptr };
}

void TextRuns::drawText(QPainter& painter, const TextItem& item, const QRectF& boxMillimetres)
{
    if (item.text.isEmpty())
        return;
    const Placement placement = place(item, boxMillimetres);
    // QPainter builds a pen for every setPen call; most items share the colour of the one before.
    if (painter.pen().color() != item.font().color || painter.pen().style() != Qt::SolidLine)
        painter.setPen(item.font().color);
    if (placement.glyphs) {
        painter.drawGlyphRun(placement.origin, *placement.glyphs);
        return;
    }
    // QPainter sizes fonts by the device's own resolution; a viewer may draw at any zoom.
    const FontEntry& entry = m_fonts[std::size_t(fontIndex(item.format))];
    QFont qtFont = deviceFont(entry.design);
    const int deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    // Inverts Qt's pixels = points * dpi / 72: the 166.67 dots of a 10 pt font at 1200 dpi become
    // 125 pt on a 96 dpi device, which Qt turns back into 166.67 pixels.
    qtFont.setPointSizeF(
        entry.design.pointSize * millimetresPerPoint * m_dotsPerMillimetre * 72.0 / deviceDpi);
    painter.setFont(qtFont);
    painter.drawText(placement.origin, item.text);
}

} // namespace report
