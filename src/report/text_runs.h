#pragma once

#include "report/glyph_metrics.h"
#include "report/page.h"

#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QString>

#include <vector>

class QPainter;

namespace report {

// Shaped text for one device resolution, cached per distinct string and font. Report pages repeat
// the same captions, dates and names thousands of times; mapping characters to glyphs once and
// drawing the glyph run afterwards costs far less than laying the string out on every draw.
class TextRuns {
public:
    explicit TextRuns(double dotsPerMillimetre = 1200.0 / 25.4);

    double dotsPerMillimetre() const { return m_dotsPerMillimetre; }
    // Changing the resolution drops every cached run.
    void setDotsPerMillimetre(double dotsPerMillimetre);

    // Advance width of TEXT in millimetres, measured without hinting so that it scales linearly
    // with the resolution.
    double widthMillimetres(const QString& text, const FontSpec& font);
    // Whether TEXT is sure to fit WIDTH millimetres without shaping it: the sum of its
    // characters' advances fits with room to spare.
    bool surelyFits(const QString& text, const FontSpec& font, double width);
    // The longest part of TEXT that fits WIDTH millimetres, kept from the edge ALIGNMENT anchors
    // (the start of left-aligned text, the end of right-aligned text, the middle of centred text).
    QString fit(const QString& text, const FontSpec& font, double width, Qt::Alignment alignment);
    // Height of a line of FONT (ascent plus descent) in millimetres.
    double lineHeightMillimetres(const FontSpec& font);
    // Height of FONT above its baseline in millimetres.
    double ascentMillimetres(const FontSpec& font);

    // Where a text item aligned inside BOX (millimetres) is drawn: the start of its baseline in
    // device dots, and its glyphs when the font maps every character without shaping (null when
    // the text needs the full text layout). The run stays valid until the next call.
    struct Placement {
        QPointF origin;
        const QGlyphRun* glyphs = nullptr;
    };
    Placement place(const TextItem& item, const QRectF& box);

    // The font text of FORMAT is drawn with at this resolution, and its ascent and descent in
    // device dots. RAW is invalid when Qt's text layout draws that text.
    struct Face {
        QRawFont raw;
        double ascent = 0;
        double descent = 0;
    };
    Face face(const SharedTextFormat& format);
    // The start of the baseline of a text WIDTH dots wide aligned inside BOX (device dots).
    static QPointF origin(const QRectF& box, Qt::Alignment alignment, double width, const Face& face);
    // Whether C needs the full text layout (shaping) rather than the font's own glyph for it.
    static bool needsShaping(QChar c) { return c.unicode() >= 0x0300 && beyondLatinNeedsShaping(c); }

    // Draws a text item aligned inside BOX (millimetres).
    void drawText(QPainter& painter, const TextItem& item, const QRectF& box);

    void clear();

private:
    struct FontEntry {
        FontSpec design;
        QRawFont raw;
        // The glyphs and advances of RAW's characters, so that most values are measured
        // without shaping them or caching a run; null when RAW is not valid.
        std::unique_ptr<GlyphMetrics> metrics;
    };
    struct Run {
        QGlyphRun glyphs;
        double width = 0; // device dots
        bool shaped = false; // false: the font lacks a glyph; draw through QPainter's text layout
    };
    struct RunKey {
        QString text;
        int font = 0;
        bool operator==(const RunKey& other) const { return font == other.font && text == other.text; }
    };
    friend size_t qHash(const RunKey& key, size_t seed) { return qHash(key.text, seed) ^ size_t(key.font); }

    static bool beyondLatinNeedsShaping(QChar c);
    int fontIndex(const FontSpec& design);
    int fontIndex(const SharedTextFormat& format);
    const Run& run(const QString& text, int font);
    // Where each character of TEXT starts in device dots, and (last) where the text ends.
    std::vector<double> characterEdges(const QString& text, int font);
    // The width of TEXT in device dots when FONT's glyphs show it without shaping, and where
    // each character starts into EDGES when given; negative otherwise.
    static double simpleWidth(
        const FontEntry& font, const QString& text, std::vector<double>* edges = nullptr);
    QFont deviceFont(const FontSpec& design) const;

    double m_dotsPerMillimetre;
    std::vector<FontEntry> m_fonts;
    std::size_t m_lastFont = 0; // the font looked up last: most lookups are for it again
    QHash<RunKey, Run> m_runs;
    // The format drawn last and its font: consecutive items mostly share their format. Held, so
    // that its address is never reused by another format while it is remembered.
    SharedTextFormat m_lastFormat;
    int m_lastFormatFont = -1;
};

} // namespace report
