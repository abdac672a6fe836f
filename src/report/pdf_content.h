#pragma once

#include <QByteArray>
#include <QColor>
#include <QRectF>

#include <vector>

class QPen;

namespace report::pdf {

// One glyph of a text run: its id, and how far the next glyph starts from where the font's own
// advance would put it, in thousandths of the font size (kerning).
struct PlacedGlyph {
    quint16 glyph = 0;
    double adjustment = 0;
};

// The content stream of one page, in device dots from the page's top-left corner, y downwards.
// Colours, line widths and the current font are set only when they change.
class PageContent {
public:
    // POINTS_PER_DOT scales the device dots to PDF points on a page PAGE_HEIGHT points high.
    PageContent(double pageHeightPoints, double pointsPerDot);

    // A run of GLYPHS of font resource /F<FONT>, SIZE dots high, its baseline starting at ORIGIN.
    void showGlyphs(
        int font, double size, QPointF origin, const std::vector<PlacedGlyph>& glyphs, const QColor& color);
    void line(QPointF from, QPointF to, const QPen& pen);
    // A rectangle, an ellipse or a rectangle with corners rounded by RADIUS, stroked with PEN and
    // filled with FILL (transparent: not filled).
    void rectangle(const QRectF& rect, const QPen& pen, const QColor& fill);
    void roundedRectangle(
        const QRectF& rect, double radiusX, double radiusY, const QPen& pen, const QColor& fill);
    // Image resource IMAGE stretched over TARGET, clipped to CLIP when CLIPPED.
    void image(const QByteArray& image, const QRectF& target, const QRectF& clip, bool clipped);

    const QByteArray& data();

private:
    void endText();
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

    QByteArray m_data;
    bool m_inText = false;
    int m_font = -1;
    QColor m_fill;
    QColor m_stroke;
    double m_lineWidth = -1;
    QByteArray m_dash;
};

} // namespace report::pdf
