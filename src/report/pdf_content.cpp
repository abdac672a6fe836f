/*
 * Builds the content stream of a page as PDF operators appended to one string. The constructor
 * writes a matrix that lets the other methods work in dots with y downwards. Text opens a text
 * object that stays open from run to run; paths, images and take() close it through endText(),
 * since their operators may not stand inside one. The members for colour, pen and font mirror what
 * the stream has set so far, so a change written past them would make later output wrong.
 */
#include "report/pdf_content.h"

#include "report/pdf_syntax.h"

#include <QPen>

namespace report::pdf {

namespace {

// Control points of a quarter ellipse drawn as a cubic Bézier curve.
constexpr double kappa = 0.5522847498;
// A hundredth of a device dot is far below what any device shows.
constexpr int coordinateDecimals = 2;
// Must match coordinateDecimals: showGlyphs() rounds with it to know the position exactly as
// coordinates() writes it.
constexpr double coordinateScale = 100; // ten to the coordinateDecimals

} // namespace

// The matrix flips y and scales. With a page 842 points high and 0.12 points per dot, dot y 1000
// lands at 842 - 120 = 722 points. The miter limit of 2 bevels corners sharper than 60 degrees.
PageContent::PageContent(double pageHeightPoints, double pointsPerDot)
{
    m_data.reserve(64 * 1024);
    appendNumber(m_data, pointsPerDot);
    m_data += " 0 0 ";
    appendNumber(m_data, -pointsPerDot);
    m_data += " 0 ";
    appendNumber(m_data, pageHeightPoints);
    m_data += " cm 2 M\n";
}

// The text object is closed before the string is moved out. The mirrored state is not reset and
// the matrix is not written again, so an object serves for one page.
std::string PageContent::take()
{
    endText();
    return std::move(m_data);
}

// The font and colours outlive ET in the graphics state, so their mirrors stay valid for the next
// text object.
void PageContent::endText()
{
    if (m_inText)
        m_data += "ET\n";
    m_inText = false;
}

void PageContent::setFill(const QColor& color)
{
    // m_fill starts as an invalid colour, which equals no valid one, so the first fill is written.
    if (color == m_fill)
        return;
    appendColor(m_data, color);
    m_data += " rg\n";
    m_fill = color;
}

bool PageContent::setStroke(const QPen& pen)
{
    // Returns before writing, so a pen that draws nothing leaves the stroke state and its mirrors
    // alone.
    if (pen.style() == Qt::NoPen)
        return false;
    if (pen.color() != m_stroke) {
        appendColor(m_data, pen.color());
        m_data += " RG\n";
        m_stroke = pen.color();
    }
    if (pen.widthF() != m_lineWidth) {
        appendNumber(m_data, pen.widthF());
        m_data += " w\n";
        m_lineWidth = pen.widthF();
    }
    // Qt's dash patterns are in pen widths.
    std::string dash = "[";
    // A dash line of pattern 4, 2 at width 3 gives lengths 12 and 6. A new width alone thus
    // changes the dash too, which the comparison of the whole string below catches.
    if (pen.style() != Qt::SolidLine) {
        for (const qreal length : pen.dashPattern()) {
            appendNumber(dash, length * pen.widthF());
            dash += ' ';
        }
    }
    dash += "] 0 d\n";
    // A page starts with solid lines, so a solid pen writes nothing until some dash has been set;
    // after that the empty array is needed to return to solid.
    if (dash != m_dash && !(m_dash.empty() && pen.style() == Qt::SolidLine)) {
        m_data += dash;
        m_dash = dash;
    }
    return true;
}

void PageContent::coordinates(QPointF p)
{
    appendNumber(m_data, p.x(), coordinateDecimals);
    m_data += ' ';
    appendNumber(m_data, p.y(), coordinateDecimals);
    m_data += ' ';
}

void PageContent::point(QPointF p, const char* op)
{
    coordinates(p);
    m_data += op;
    m_data += '\n';
}

// Everything is set before the path starts, because no state operator may stand between a path's
// construction and its painting. When both flags come back false the callers return without
// writing a path.
PageContent::PathPaint PageContent::beginPath(const QPen& pen, const QColor& fill)
{
    endText();
    PathPaint how;
    how.fill = fill.alpha() > 0;
    if (how.fill)
        setFill(fill);
    how.stroke = setStroke(pen);
    return how;
}

void PageContent::paint(PathPaint how)
{
    m_data += how.stroke ? (how.fill ? "B\n" : "S\n") : (how.fill ? "f\n" : "n\n");
}

void PageContent::showGlyphs(int font, double size, QPointF origin, QByteArrayView codes,
    std::span<const float> kerning, const QColor& color)
{
    // Where the line starts as written, so that the next line moves from exactly there.
    const QPointF start(std::round(origin.x() * coordinateScale) / coordinateScale,
        std::round(origin.y() * coordinateScale) / coordinateScale);
    if (!m_inText) {
        // Text space runs upwards: it is flipped against the page's y downwards.
        m_data += "BT\n1 0 0 -1 ";
        point(start, "Tm");
        m_inText = true;
    } else {
        // Td counts from the start of the previous line, not from its last glyph. The y difference
        // is reversed for the flipped text space: going from y 100 down to 120 writes -20.
        appendNumber(m_data, start.x() - m_lineStart.x(), coordinateDecimals);
        m_data += ' ';
        appendNumber(m_data, m_lineStart.y() - start.y(), coordinateDecimals);
        m_data += " Td\n";
    }
    m_lineStart = start;
    setFill(color);
    glyphRun(font, size, 0, codes, kerning);
}

// Writes no position, so it must follow showGlyphs() or another continueGlyphs() with no path or
// image between, as those end the text object. The colour stays that of the run.
void PageContent::continueGlyphs(
    int font, double size, float kerningBefore, QByteArrayView codes, std::span<const float> kerning)
{
    glyphRun(font, size, kerningBefore, codes, kerning);
}

void PageContent::glyphRun(
    int font, double size, float kerningBefore, QByteArrayView codes, std::span<const float> kerning)
{
    if (font != m_font || size != m_fontSize) {
        m_data += "/F";
        appendNumber(m_data, font, 0);
        m_data += ' ';
        appendNumber(m_data, size);
        m_data += " Tf\n";
        m_font = font;
        m_fontSize = size;
    }
    const qsizetype count = codes.size();
    bool kerned = kerningBefore != 0;
    // The kerning after the last glyph is not read, so the span needs one entry fewer than there
    // are codes.
    for (qsizetype i = 0; i + 1 < count; ++i)
        kerned = kerned || kerning[std::size_t(i)] != 0;
    if (!kerned) {
        appendLiteralString(m_data, codes);
        m_data += "Tj\n";
        return;
    }
    // A number in the array moves what follows back by thousandths of the size.
    m_data += '[';
    if (kerningBefore != 0)
        appendNumber(m_data, -kerningBefore, 2);
    // FIRST is the start of the codes not yet written. Codes ABC with kerning 0, -50 give AB, then
    // 50, then C: the sign turns because a positive number pulls the next glyph closer.
    qsizetype first = 0;
    for (qsizetype i = 0; i + 1 < count; ++i) {
        if (kerning[std::size_t(i)] == 0)
            continue;
        appendLiteralString(m_data, codes.sliced(first, i + 1 - first));
        appendNumber(m_data, -kerning[std::size_t(i)], 2);
        first = i + 1;
    }
    appendLiteralString(m_data, codes.sliced(first));
    m_data += "]TJ\n";
}

void PageContent::line(QPointF from, QPointF to, const QPen& pen)
{
    endText();
    if (!setStroke(pen))
        return;
    point(from, "m");
    point(to, "l");
    m_data += "S\n";
}

void PageContent::rectangle(const QRectF& rect, const QPen& pen, const QColor& fill)
{
    const PathPaint how = beginPath(pen, fill);
    if (!how.stroke && !how.fill)
        return;
    coordinates(rect.topLeft());
    // The height is positive and still extends down the page, because the page matrix has flipped
    // y.
    point(QPointF(rect.width(), rect.height()), "re");
    paint(how);
}

// Goes clockwise from the left end of the top edge. With right edge 100 and rx 20, that edge stops
// at 80 and the first control point is at 80 + 11.05 = 91.05. Radii of half the width and height
// give an ellipse, the straight parts shrinking to nothing; larger ones would make the edges run
// backwards.
void PageContent::roundedRectangle(const QRectF& r, double rx, double ry, const QPen& pen, const QColor& fill)
{
    const PathPaint how = beginPath(pen, fill);
    if (!how.stroke && !how.fill)
        return;
    const double cx = rx * kappa;
    const double cy = ry * kappa;
    auto curve = [&](QPointF c1, QPointF c2, QPointF end) {
        coordinates(c1);
        coordinates(c2);
        point(end, "c");
    };
    point(QPointF(r.left() + rx, r.top()), "m");
    point(QPointF(r.right() - rx, r.top()), "l");
    curve(QPointF(r.right() - rx + cx, r.top()), QPointF(r.right(), r.top() + ry - cy),
        QPointF(r.right(), r.top() + ry));
    point(QPointF(r.right(), r.bottom() - ry), "l");
    curve(QPointF(r.right(), r.bottom() - ry + cy), QPointF(r.right() - rx + cx, r.bottom()),
        QPointF(r.right() - rx, r.bottom()));
    point(QPointF(r.left() + rx, r.bottom()), "l");
    curve(QPointF(r.left() + rx - cx, r.bottom()), QPointF(r.left(), r.bottom() - ry + cy),
        QPointF(r.left(), r.bottom() - ry));
    point(QPointF(r.left(), r.top() + ry), "l");
    curve(QPointF(r.left(), r.top() + ry - cy), QPointF(r.left() + rx - cx, r.top()),
        QPointF(r.left() + rx, r.top()));
    // Closing the path joins its end to its start, so the outline has no open ends there.
    m_data += "h ";
    paint(how);
}

void PageContent::image(const QByteArray& image, const QRectF& target, const QRectF& clip, bool clipped)
{
    endText();
    // Clip and matrix can only be undone by restoring the saved state.
    m_data += "q\n";
    if (clipped) {
        coordinates(clip.topLeft());
        point(QPointF(clip.width(), clip.height()), "re W n");
    }
    // The image fills the unit square with its first row at the top: upside down in this space.
    appendNumber(m_data, target.width());
    m_data += " 0 0 ";
    // A target at 10, 20 sized 100 by 50 gets the matrix 100 0 0 -50 10 70: the top of the unit
    // square, y 1, lands at 70 - 50 = 20.
    appendNumber(m_data, -target.height());
    m_data += ' ';
    point(QPointF(target.left(), target.bottom()), "cm");
    // Q brings back the colours and pen of before q: nothing else changed in between.
    m_data += '/';
    m_data.append(image.constData(), std::size_t(image.size()));
    m_data += " Do\nQ\n";
}

} // namespace report::pdf
