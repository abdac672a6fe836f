#pragma once

#include <QByteArray>
#include <QColor>
#include <QRectF>

#include <span>
#include <string>

class QPen;

namespace report::pdf {

// The content stream of one page, in device dots from the page's top-left corner, y downwards.
// Colours, line widths and the current font are set only when they change.
class PageContent {
public:
    // POINTS_PER_DOT scales the device dots to PDF points on a page PAGE_HEIGHT points high.
    PageContent(double pageHeightPoints, double pointsPerDot);

    // A run of glyphs shown by CODES of font resource /F<FONT>, SIZE dots high, its baseline
    // starting at ORIGIN. KERNING[i], in thousandths of SIZE, moves glyph i + 1 from where the
    // advance of glyph i puts it.
    void showGlyphs(int font, double size, QPointF origin, QByteArrayView codes,
        std::span<const float> kerning, const QColor& color);
    // More of the run in another font resource, from where the last glyph shown ends,
    // KERNING_BEFORE moving the first.
    void continueGlyphs(
        int font, double size, float kerningBefore, QByteArrayView codes, std::span<const float> kerning);
    void line(QPointF from, QPointF to, const QPen& pen);
    // A rectangle, an ellipse or a rectangle with corners rounded by RADIUS, stroked with PEN and
    // filled with FILL (transparent: not filled).
    void rectangle(const QRectF& rect, const QPen& pen, const QColor& fill);
    void roundedRectangle(
        const QRectF& rect, double radiusX, double radiusY, const QPen& pen, const QColor& fill);
    // Image resource IMAGE stretched over TARGET, clipped to CLIP when CLIPPED.
    void image(const QByteArray& image, const QRectF& target, const QRectF& clip, bool clipped);

    // The content written, the page's text object closed; the content is left empty.
    std::string take();

private:
    void endText();
    void glyphRun(
        int font, double size, float kerningBefore, QByteArrayView codes, std::span<const float> kerning);
    void setFill(const QColor& color);
    // Sets the stroke state of PEN; false when PEN draws nothing.
    bool setStroke(const QPen& pen);
    // What a path draws: its outline, its inside, both or nothing.
    struct PathPaint {
        bool stroke = false;
        bool fill = false;
    };
    // Ends a text object and sets the colours and the pen of a path of PEN and FILL.
    PathPaint beginPath(const QPen& pen, const QColor& fill);
    void paint(PathPaint how);
    // "x y ", and the same followed by OP and a line end.
    void coordinates(QPointF p);
    void point(QPointF p, const char* op);

    // A std::string: appending small pieces to it costs a third of what it costs on a QByteArray.
    std::string m_data;
    bool m_inText = false;
    int m_font = -1;
    double m_fontSize = -1;
    // Where the text line last started, as written: the next one is placed from there.
    QPointF m_lineStart;
    QColor m_fill;
    QColor m_stroke;
    double m_lineWidth = -1;
    std::string m_dash;
};

} // namespace report::pdf
