/*
 * Turns the elements of a report design into positioned page items. A list is prepared first,
 * which resolves field slots and marks crowded elements; layoutElements() then takes the elements
 * in order, places each one and lets it append its items and break points to a shared Block.
 * Fields and calculations print through appendValue(), which shrinks, cuts or marks what is too
 * wide, while captions widen their box. Regions lay out a nested list and sub-reports run a whole
 * child report, and both end up in the same Block.
 */
#include "report/elements.h"

#include "report/report_design.h"
#include "report/report_runner.h"
#include "report/text_runs.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <utility>

namespace report {

namespace {

PageItem shapeItem(ShapeItem::Kind kind, const QRectF& box, const PenStyle& pen, const QColor& brush)
{
    ShapeItem shape;
    shape.kind = kind;
    shape.penColor = pen.color;
    shape.penWidth = pen.width;
    shape.penStyle = pen.style;
    shape.brushColor = brush;
    return PageItem { box, shape };
}

PageItem textItem(const QRectF& box, const QString& text, const TextStyle& style, RunContext& run)
{
    return PageItem { box, TextItem { text, run.textFormats->format(style.font, style.alignment) } };
}

// The background of BOX, and TEXT in TEXT_BOX (the box itself, or one grown or moved for the text).
void appendText(Block& out, const QRectF& box, const QRectF& textBox, const QString& text,
    const TextStyle& style, RunContext& run)
{
    if (style.background.alpha() != 0) {
        out.items.push_back(
            shapeItem(ShapeItem::Kind::Rectangle, box, { Qt::black, 0, Qt::NoPen }, style.background));
    }
    if (!text.isEmpty())
        out.items.push_back(textItem(textBox, text, style, run));
}

void appendText(Block& out, const QRectF& box, const QString& text, const TextStyle& style, RunContext& run)
{
    appendText(out, box, box, text, style, run);
}

// BOX grown to WIDTH from the edge its alignment anchors, when WIDTH is wider.
QRectF grownTo(const QRectF& box, double width, Qt::Alignment alignment)
{
    if (width <= box.width())
        return box;
    // For a box from 10 to 30 and a width of 26, right alignment gives 4 to 36 less 6, that is 4
    // to 30, centring gives 7 to 33 and left alignment 10 to 36.
    if (alignment & Qt::AlignRight)
        return QRectF(box.right() - width, box.top(), width, box.height());
    if (alignment & Qt::AlignHCenter)
        return QRectF(box.center().x() - width / 2, box.top(), width, box.height());
    return QRectF(box.left(), box.top(), width, box.height());
}

// The widest text aligned in BOX that stays between LEFT and RIGHT: it starts from the edge its
// alignment anchors, and centred text keeps to the nearer limit on both sides.
double widthWithin(const QRectF& box, Qt::Alignment alignment, double left, double right)
{
    // For a box from 10 to 30 with limits 5 and 32: right-aligned text has 25, centred text 2 *
    // min(15, 12) = 24 and left-aligned text 22.
    if (alignment & Qt::AlignRight)
        return box.right() - left;
    if (alignment & Qt::AlignHCenter)
        return 2 * std::min(box.center().x() - left, right - box.center().x());
    return right - box.left();
}

// BOX made to hold text of SMALLER on the baseline that text of FONT aligned in it would have, so
// that a value printed smaller stays on the line of its neighbours.
QRectF onBaselineOf(
    const QRectF& box, Qt::Alignment alignment, const FontSpec& font, const FontSpec& smaller, TextRuns& runs)
{
    // The smaller font has less above and less below its baseline. Top-aligned text must move down
    // by the first difference, bottom-aligned text up by the second, and centred text by half of
    // what remains. With ascents 4 and 3 and line heights 5 and 3.75, the differences are 1 and
    // 0.25, so centred text moves down 0.375.
    const double ascentDrop = runs.ascentMillimetres(font) - runs.ascentMillimetres(smaller);
    const double descentRise = runs.lineHeightMillimetres(font) - runs.ascentMillimetres(font)
        - (runs.lineHeightMillimetres(smaller) - runs.ascentMillimetres(smaller));
    if (alignment & Qt::AlignBottom)
        return box.adjusted(0, 0, 0, -descentRise);
    if (alignment & Qt::AlignVCenter)
        return box.translated(0, (ascentDrop - descentRise) / 2);
    return box.adjusted(0, ascentDrop, 0, 0);
}

// What a value of the data prints as. A value wider than its box prints smaller, down to half its
// size for a number and three quarters for text (still read with ease). Text that not even that
// fits is cut at the box's far edge from the alignment. A number is never cut, since without some
// of its digits it would read as another number: it runs on into the free space beside its box
// when that holds it, or else prints as a fill mark ("###"), as a spreadsheet shows a number too
// wide for its cell. Where another element of the list takes part of the box, the value keeps a
// blank off that part, so that neighbouring columns never run into each other on any device.
enum class ValueKind { Text, Number };

constexpr double smallestNumberScale = 0.5;
constexpr double smallestTextScale = 0.75;

void appendValue(Block& out, const QRectF& box, const QString& text, const TextStyle& style,
    LayoutContext& context, const Element& element, ValueKind kind)
{
    TextRuns& runs = *context.run.runs;
    // A no from surelyFits() is not final; the width is measured next before anything changes.
    // Crowded elements skip both shortcuts, since a text that fits the box may still run into a
    // neighbour inside it.
    if (text.isEmpty() || (!element.isCrowded() && runs.surelyFits(text, style.font, box.width()))) {
        appendText(out, box, text, style, context.run);
        return;
    }
    const double width = runs.widthMillimetres(text, style.font);
    if (!element.isCrowded() && width <= box.width()) {
        appendText(out, box, text, style, context.run);
        return;
    }

    const Qt::Alignment alignment = style.alignment;
    // Without a list the reach is the box itself, so nothing can run on beside it. reachOf()
    // answers in the list's coordinates, while BOX is already placed in the block: an element
    // designed at 20 and laid out at 50 needs an offset of 30.
    ElementList::Reach reach { box.left(), box.right() };
    if (context.list) {
        const double offset = box.left() - element.box().left();
        reach = context.list->reachOf(element, context.listWidth);
        reach.left += offset;
        reach.right += offset;
    }
    // The room stays within the box; a blank is taken off only on a side where a neighbour cuts
    // into it. For a box from 10 to 30, a neighbour starting at 25 and a blank of 1, left-aligned
    // text gets 14. Centred text can come out negative, hence the clamp to 0.
    const double blank = runs.widthMillimetres(QStringLiteral(" "), style.font);
    const double roomLeft = reach.left > box.left() ? reach.left + blank : box.left();
    const double roomRight = reach.right < box.right() ? reach.right - blank : box.right();
    const double room = std::max(0.0, widthWithin(box, alignment, roomLeft, roomRight));
    if (width <= room) {
        appendText(out, box, text, style, context.run);
        return;
    }

    // The size follows the ratio of room to width but stops at the smallest scale. At 10 points
    // with width 30 and room 17 the ratio gives 5.6 points: a number takes that, while text stops
    // at 7.5, is still too wide and is cut below.
    const double scale = kind == ValueKind::Number ? smallestNumberScale : smallestTextScale;
    TextStyle smaller = style;
    // Unhinted advances scale with the size: a tenth of a point below the ratio fits.
    smaller.font.pointSize
        = std::max(style.font.pointSize * scale, std::floor(style.font.pointSize * room / width * 10) / 10);
    const double smallerWidth = runs.widthMillimetres(text, smaller.font);
    const QRectF smallerBox = onBaselineOf(box, alignment, style.font, smaller.font, runs);
    if (smallerWidth <= room) {
        appendText(out, box, smallerBox, text, smaller, context.run);
        return;
    }
    if (kind == ValueKind::Text) {
        appendText(out, box, smallerBox, runs.fit(text, smaller.font, room, alignment), smaller, context.run);
        return;
    }
    // Reached by numbers only, already at their smaller size. The limits now extend past the box
    // to the neighbours, less a blank: with the box from 10 to 30 and a neighbour at 36, a
    // left-aligned number may use 25. The min and max keep the free space from being less than the
    // room in the box. The background still covers only the box.
    const double free = widthWithin(
        box, alignment, std::min(roomLeft, reach.left + blank), std::max(roomRight, reach.right - blank));
    if (smallerWidth <= free) {
        appendText(out, box, grownTo(smallerBox, smallerWidth, alignment), text, smaller, context.run);
        return;
    }
    // The marks use the design's font size and fill the room: a room of 14 and a mark 3 wide give
    // four. One is printed even when there is no room, so the value does not vanish silently.
    const double markWidth = runs.widthMillimetres(QStringLiteral("#"), style.font);
    const int marks = std::max(1, int(room / markWidth));
    appendText(out, box, QString(marks, QLatin1Char('#')), style, context.run);
}

// A text of the design (a caption, a page number) is never cut: when it is wider than its box,
// the box grows from its anchored edge, as a label sized to its text does.
void appendCaption(
    Block& out, const QRectF& box, const QString& text, const TextStyle& style, RunContext& run)
{
    QRectF grown = box;
    TextRuns& runs = *run.runs;
    if (!text.isEmpty() && !runs.surelyFits(text, style.font, box.width()))
        grown = grownTo(box, runs.widthMillimetres(text, style.font), style.alignment);
    appendText(out, box, grown, text, style, run);
}

// Depends on the stored type, so a text "0" is not zero here and still prints.
bool isZero(const QVariant& value)
{
    return DisplayFormat::isNumeric(value) && value.toDouble() == 0.0;
}

double numberOf(const QVariant& value, bool* ok)
{
    if (DisplayFormat::isNumeric(value)) {
        *ok = true;
        return value.toDouble();
    }
    if (value.isNull() || !value.isValid()) {
        *ok = false;
        return 0;
    }
    return value.toDouble(ok);
}

} // namespace

Element::Element(const QRectF& box)
    : m_box(box)
{
}

Element::~Element() = default;

ElementList::ElementList() = default;
ElementList::~ElementList() = default;

Line* ElementList::addHorizontalLine(double left, double right, double y, const PenStyle& pen)
{
    return add(Line::horizontal(left, right, y, pen));
}

Line* ElementList::addHorizontalLine(double left, double right, double y)
{
    return add(Line::horizontal(left, right, y));
}

Line* ElementList::addVerticalLine(double x, double top, double bottom, const PenStyle& pen)
{
    return add(Line::vertical(x, top, bottom, pen));
}

Line* ElementList::addVerticalLine(double x, double top, double bottom)
{
    return add(Line::vertical(x, top, bottom));
}

namespace {

// The tolerance keeps boxes that merely touch apart: one ending at 10 and one starting at 10 share
// no line, even with small rounding errors.
bool sharesLines(const QRectF& a, const QRectF& b)
{
    return a.top() < b.bottom() - 1e-6 && a.bottom() > b.top() + 1e-6;
}

// Whether OTHER (a normalised box) stands beside BOX on its lines: neither a rule along them nor
// an element behind the whole width of the box.
bool standsBeside(const QRectF& other, const QRectF& box)
{
    return other.height() > 1e-6 && sharesLines(other, box)
        && (other.left() > box.left() + 1e-6 || other.right() < box.right() - 1e-6);
}

} // namespace

// Must run before layout. Each element is prepared, then compared with the others by design box,
// so that appendValue() can take its short path when nothing intrudes. Visibility is ignored here
// because it can change from record to record; reachOf() checks it at layout.
void ElementList::prepareElements(Preparation& preparation)
{
    for (const auto& element : m_elements) {
        element->prepare(preparation);
        const QRectF box = element->box();
        element->m_crowded = std::any_of(m_elements.begin(), m_elements.end(), [&](const auto& other) {
            const QRectF beside = other->box().normalized();
            return other != element && standsBeside(beside, box) && beside.left() < box.right() - 1e-6
                && beside.right() > box.left() + 1e-6;
        });
    }
}

ElementList::Reach ElementList::reachOf(const Element& element, double width) const
{
    // Starts from the whole list and narrows to the nearest neighbours: for an element from 20 to
    // 40, neighbours at 0 to 18 and 45 to 60 leave a reach of 18 to 45. Positions are design ones,
    // also for elements that shifted.
    const QRectF box = element.box();
    Reach reach { 0, width };
    for (const auto& other : m_elements) {
        if (other.get() == &element || !other->isVisible())
            continue;
        const QRectF beside = other->box().normalized();
        if (!standsBeside(beside, box))
            continue;
        // An element standing inside the box moves both limits, so left may end up greater than
        // right. widthWithin() copes, because left- or right-aligned text looks at one limit only.
        if (beside.left() > box.left() + 1e-6)
            reach.right = std::min(reach.right, beside.left());
        if (beside.right() < box.right() - 1e-6)
            reach.left = std::max(reach.left, beside.right());
    }
    return reach;
}

namespace {

// Where an element of a list was laid out, and what it gave.
struct Placed {
    const Element* element;
    double top;
    double height;
    bool visible;
    // These ranges into the block's items and break points exclude their end, and are empty for a
    // hidden element. They are indexes because the vectors may reallocate as later elements
    // append.
    std::size_t firstItem;
    std::size_t endItem;
    std::size_t firstBreak;
    std::size_t endBreak;
};

// The top of ELEMENT in its list: its design top, or below its anchor wherever that ended.
double topOf(const Element& element, const std::vector<Placed>& placed)
{
    const Element* anchor = element.shiftRelativeTo();
    if (!anchor)
        return element.box().top();
    const auto found = std::find_if(
        placed.begin(), placed.end(), [anchor](const Placed& p) { return p.element == anchor; });
    Q_ASSERT_X(found != placed.end(), "report::ElementList", "an element shifts relative to a later one");
    if (found == placed.end())
        return element.box().top();
    // Keeps the designed gap: with an anchor designed from 0 to 5 and this element at 7, an anchor
    // that ends at 12 puts it at 14. Below a hidden anchor it moves up to the anchor's own top,
    // which closes the space.
    const double gap = element.box().top() - anchor->box().bottom();
    return found->visible ? found->top + found->height + gap : found->top;
}

// Lines and shapes that stretch with their list keep their distance from its bottom.
void stretchWithList(const std::vector<Placed>& placed, double bottomOfList, double designHeight, Block& out)
{
    for (const Placed& entry : placed) {
        if (!entry.visible || !entry.element->stretchesWithParent())
            continue;
        // With a design height of 20 and a box that ends at 18, a list whose bottom lands at 50
        // puts the bottom at 48. The max() keeps an item from getting a negative height.
        const double bottom = bottomOfList - (designHeight - entry.element->box().bottom());
        for (std::size_t i = entry.firstItem; i < entry.endItem; ++i)
            out.items[i].box.setBottom(std::max(out.items[i].box.top(), bottom));
    }
}

// A page may break inside stretching content only where no other text or picture of the list
// (its items from FIRST_ITEM_OF_LIST on) is cut.
void dropBreaksThatCut(const std::vector<Placed>& placed, std::size_t firstItemOfList, Block& out)
{
    std::vector<std::pair<double, double>> solid;
    for (const Placed& entry : placed) {
        if (entry.firstBreak == entry.endBreak)
            continue;
        solid.clear();
        for (std::size_t i = firstItemOfList; i < out.items.size(); ++i) {
            // Jumps over the element's own items, whose lines its break points were made to
            // separate. Shapes are left out below, so a frame or rule may be split between pages.
            if (i == entry.firstItem && entry.endItem > entry.firstItem) {
                i = entry.endItem - 1;
                continue;
            }
            const PageItem& item = out.items[i];
            if (!item.asShape())
                solid.emplace_back(item.box.top(), item.box.bottom());
        }
        for (std::size_t b = entry.firstBreak; b < entry.endBreak; ++b) {
            double& point = out.breakPoints[b];
            for (const auto& [top, bottom] : solid) {
                // A break on the edge of an item is kept: text from 10 to 15 rules out a break at
                // 12 but not one at 15.
                if (top < point - 1e-6 && bottom > point + 1e-6) {
                    // Only marked here and erased after the loops, because the entries of PLACED
                    // refer to break points by index and an erase would shift them.
                    point = -1;
                    break;
                }
            }
        }
    }
    std::erase_if(out.breakPoints, [](double point) { return point < 0; });
}

} // namespace

double ElementList::layoutElements(
    LayoutContext& context, const QPointF& origin, double designHeight, double width, Block& out)
{
    // The children get this list and its width in their context, so reachOf() looks at their own
    // siblings and not at those of an enclosing list.
    LayoutContext inner { context.run, context.record, this, width };
    std::vector<Placed> placed;
    placed.reserve(m_elements.size());
    const std::size_t firstItemOfList = out.items.size();
    double contentBottom = 0;
    double designContentBottom = 0;

    for (const auto& element : m_elements) {
        // Runs before visibility and position are read, so that what it changes already counts for
        // this record.
        element->runBeforePrint(inner.record);
        const double top = topOf(*element, placed);
        designContentBottom = std::max(designContentBottom, element->box().bottom());
        Placed entry { element.get(), top, 0, element->isVisible(), out.items.size(), out.items.size(),
            out.breakPoints.size(), out.breakPoints.size() };
        if (entry.visible) {
            entry.height = element->layout(inner, origin + QPointF(element->box().left(), top), out);
            entry.endItem = out.items.size();
            entry.endBreak = out.breakPoints.size();
            contentBottom = std::max(contentBottom, top + entry.height);
        }
        // Hidden elements are recorded too, since a later element may be anchored to them.
        placed.push_back(entry);
    }

    // The space the design leaves below its lowest element is kept when the content grows: with a
    // design height of 20, a lowest bottom of 18 and content that reaches 30, the list becomes 32
    // high. Content that does not grow keeps the design height, even if elements are hidden.
    const double bottomPadding = std::max(0.0, designHeight - designContentBottom);
    const double height = contentBottom > designContentBottom + 1e-6
        ? std::max(designHeight, contentBottom + bottomPadding)
        : designHeight;
    // Has to wait until the loop is done, as the final bottom is known only after the last
    // element.
    if (height > designHeight + 1e-6)
        stretchWithList(placed, origin.y() + height, designHeight, out);
    dropBreaksThatCut(placed, firstItemOfList, out);
    return height;
}

Label::Label(const QRectF& box, const QString& text, const TextStyle& style)
    : Element(box)
    , m_text(text)
    , m_style(style)
{
}

double Label::layout(LayoutContext& context, const QPointF& origin, Block& out)
{
    appendCaption(out, QRectF(origin, box().size()), m_text, m_style, context.run);
    return box().height();
}

DataField::DataField(
    const QRectF& box, const QString& field, const TextStyle& style, const QString& displayFormat)
    : Element(box)
    , m_field(field)
    , m_style(style)
    , m_format(displayFormat)
{
}

void DataField::prepare(Preparation& preparation)
{
    m_slot = preparation.fields.slot(m_field);
    // Forgets the value of an earlier run, so that the first record prints even if it equals the
    // last one printed then.
    m_hasLastValue = false;
    if (m_suppressRepeated)
        preparation.suppressingFields.push_back(this);
}

QString DataField::text(const Record& record, const NumberSymbols& symbols) const
{
    const QVariant& value = record.value(m_slot);
    if (m_blankWhenZero && isZero(value))
        return {};
    return m_format.format(value, symbols);
}

double DataField::layout(LayoutContext& context, const QPointF& origin, Block& out)
{
    QString value = text(context.record, context.run.symbols);
    // Compares printed texts, not raw values, so two amounts that round to the same text count as
    // a repeat. An empty text is remembered as well, and the value after it prints again. Since
    // layout changes this state, laying out the same record twice blanks the second result.
    if (m_suppressRepeated) {
        if (m_hasLastValue && value == m_lastValue)
            value.clear();
        else {
            m_lastValue = value;
            m_hasLastValue = true;
        }
    }
    // Taken from the data type, not from the text: digits stored as a string follow the rules for
    // text and may be cut.
    const bool number = DisplayFormat::isNumeric(context.record.value(m_slot));
    appendValue(out, QRectF(origin, box().size()), value, m_style, context, *this,
        number ? ValueKind::Number : ValueKind::Text);
    return box().height();
}

Memo::Memo(const QRectF& box, const QString& text, const TextStyle& style)
    : Element(box)
    , m_text(text)
    , m_style(style)
{
}

void Memo::prepare(Preparation& preparation)
{
    if (!m_field.isEmpty())
        m_slot = preparation.fields.slot(m_field);
}

QStringList Memo::wrap(const QString& text, double width, const FontSpec& font, TextRuns& runs)
{
    QStringList lines;
    const QStringList paragraphs
        = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        // Runs of blanks collapse into one and leading blanks are lost, because the line is
        // rebuilt from its words.
        const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString line;
        for (const QString& word : words) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (line.isEmpty() || runs.widthMillimetres(candidate, font) <= width) {
                line = candidate;
            } else {
                lines.append(line);
                line = word;
            }
            // A word wider than the whole line is cut where it no longer fits.
            while (runs.widthMillimetres(line, font) > width && line.size() > 1) {
                // Takes as many characters as fit, but at least one, so the loop ends even when a
                // single character is wider than the line. The rest stays in the current line, and
                // the next word may join it.
                qsizetype fit = line.size() - 1;
                while (fit > 1 && runs.widthMillimetres(line.left(fit), font) > width)
                    --fit;
                lines.append(line.left(fit));
                line = line.mid(fit);
            }
        }
        // Also runs for a paragraph without words, so empty lines are kept, and an empty text
        // still gives one line.
        lines.append(line);
    }
    return lines;
}

double Memo::layout(LayoutContext& context, const QPointF& origin, Block& out)
{
    const QString content
        = m_slot >= 0 ? DisplayFormat::asStored(context.record.value(m_slot), context.run.symbols) : m_text;
    const QStringList lines = wrap(content, box().width(), m_style.font, *context.run.runs);
    const double lineHeight = context.run.runs->lineHeightMillimetres(m_style.font);
    const double needed = lines.size() * lineHeight;
    const double height = m_stretch ? std::max(box().height(), needed) : box().height();
    // The background is drawn once over the full height; the lines are made transparent below so
    // that they do not draw it again.
    if (m_style.background.alpha() != 0)
        appendText(out, QRectF(origin, QSizeF(box().width(), height)), QString(), m_style, context.run);
    TextStyle lineStyle = m_style;
    // Each line gets a box exactly one line high, so only the horizontal part of the alignment
    // still matters.
    lineStyle.alignment = (m_style.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    lineStyle.background = Qt::transparent;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double top = origin.y() + i * lineHeight;
        // Without stretching, a line that does not fit whole is left out with those after it: a
        // box 12 high with lines of 5 prints two.
        if (!m_stretch && top + lineHeight > origin.y() + height + 1e-6)
            break;
        // A page may break between two lines but not above the first. dropBreaksThatCut() later
        // removes the points that would cut a neighbour.
        if (i > 0)
            out.breakPoints.push_back(top);
        appendText(out, QRectF(QPointF(origin.x(), top), QSizeF(box().width(), lineHeight)), lines.at(i),
            lineStyle, context.run);
    }
    return height;
}

Line::Line(const QRectF& box, const PenStyle& pen)
    : Element(box)
    , m_pen(pen)
{
}

std::unique_ptr<Line> Line::horizontal(double left, double right, double y, const PenStyle& pen)
{
    // The box has no height, so the line adds none of its own and standsBeside() does not take it
    // for a neighbour.
    return std::make_unique<Line>(QRectF(QPointF(left, y), QPointF(right, y)), pen);
}

std::unique_ptr<Line> Line::vertical(double x, double top, double bottom, const PenStyle& pen)
{
    return std::make_unique<Line>(QRectF(QPointF(x, top), QPointF(x, bottom)), pen);
}

double Line::layout(LayoutContext&, const QPointF& origin, Block& out)
{
    out.items.push_back(
        shapeItem(ShapeItem::Kind::Line, QRectF(origin, box().size()), m_pen, Qt::transparent));
    return box().height();
}

Shape::Shape(const QRectF& box, Kind kind, const PenStyle& pen, const QColor& brush)
    : Element(box)
    , m_kind(kind)
    , m_pen(pen)
    , m_brush(brush)
{
}

double Shape::layout(LayoutContext&, const QPointF& origin, Block& out)
{
    ShapeItem::Kind kind = ShapeItem::Kind::Rectangle;
    switch (m_kind) {
    case Kind::Rectangle:
        kind = ShapeItem::Kind::Rectangle;
        break;
    case Kind::Ellipse:
        kind = ShapeItem::Kind::Ellipse;
        break;
    case Kind::RoundedRectangle:
        kind = ShapeItem::Kind::RoundedRectangle;
        break;
    }
    out.items.push_back(shapeItem(kind, QRectF(origin, box().size()), m_pen, m_brush));
    return box().height();
}

Image::Image(const QRectF& box, const QImage& image)
    : Element(box)
    , m_image(image)
{
}

double Image::layout(LayoutContext& context, const QPointF& origin, Block& out)
{
    // A missing picture adds no item but keeps its height, so elements anchored below do not move.
    if (!m_image.isNull()) {
        // The page keeps its own reference (a handler may load another picture for the next
        // page), to the one image of the run with these pixels.
        ImageItem image { context.run.images->shared(m_image), m_stretch, m_keepAspectRatio };
        out.items.push_back(PageItem { QRectF(origin, box().size()), std::move(image) });
    }
    return box().height();
}

SystemVariable::SystemVariable(const QRectF& box, Kind kind, const TextStyle& style)
    : Element(box)
    , m_kind(kind)
    , m_style(style)
{
    if (kind == Kind::PrintDate)
        m_format = DisplayFormat(QStringLiteral("DD/MM/YYYY"));
    else if (kind == Kind::PrintTime)
        m_format = DisplayFormat(QStringLiteral("HH:MM"));
}

QString SystemVariable::text(const RunContext& context) const
{
    switch (m_kind) {
    case Kind::PrintDate:
    case Kind::PrintTime:
        return m_format.formatDateTime(context.now);
    case Kind::PageNumber:
        return QString::number(context.pageNumber);
    case Kind::PageNumberText:
        return m_pageWord + QLatin1Char(' ') + QString::number(context.pageNumber);
    case Kind::PageCount:
        return QString::number(context.pageCount);
    case Kind::PageNumberOfCount:
        return m_pageWord + QLatin1Char(' ') + QString::number(context.pageNumber) + QLatin1Char(' ')
            + m_ofWord + QLatin1Char(' ') + QString::number(context.pageCount);
    }
    return {};
}

double SystemVariable::layout(LayoutContext& context, const QPointF& origin, Block& out)
{
    appendCaption(out, QRectF(origin, box().size()), text(context.run), m_style, context.run);
    return box().height();
}

Calculation::Calculation(const QRectF& box, const QString& field, Function function, const TextStyle& style,
    const QString& displayFormat)
    : Element(box)
    , m_field(field)
    , m_function(function)
    , m_style(style)
    , m_format(displayFormat)
{
}

void Calculation::prepare(Preparation& preparation)
{
    if (!m_field.isEmpty())
        m_slot = preparation.fields.slot(m_field);
    preparation.calculations.push_back(this);
    reset();
}

void Calculation::reset()
{
    m_sum = 0;
    m_extreme = 0;
    m_rows = 0;
    m_numbers = 0;
}

void Calculation::accumulate(const Record& record)
{
    // Rows are counted before the value is looked at, so Count works without a field and includes
    // records whose field holds no number.
    ++m_rows;
    if (m_slot < 0)
        return;
    bool ok = false;
    const double number = numberOf(record.value(m_slot), &ok);
    if (!ok)
        return;
    // The first number sets the extreme; starting from the 0 of reset(), a minimum of 5 and 8
    // would come out as 0.
    if (m_numbers == 0)
        m_extreme = number;
    else if (m_function == Function::Minimum)
        m_extreme = std::min(m_extreme, number);
    else if (m_function == Function::Maximum)
        m_extreme = std::max(m_extreme, number);
    m_sum += number;
    ++m_numbers;
}

double Calculation::value() const
{
    switch (m_function) {
    case Function::Sum:
        return m_sum;
    case Function::Count:
        return double(m_rows);
    case Function::Mean:
        return m_rows == 0 ? 0.0 : m_sum / double(m_rows);
    case Function::Minimum:
    case Function::Maximum:
        return m_extreme;
    }
    return 0;
}

double Calculation::layout(LayoutContext& context, const QPointF& origin, Block& out)
{
    const double total = value();
    QString text;
    if (!(m_blankWhenZero && total == 0.0))
        text = m_format.isEmpty() ? DisplayFormat::asStored(total, context.run.symbols)
                                  : m_format.formatNumber(total, context.run.symbols);
    appendValue(out, QRectF(origin, box().size()), text, m_style, context, *this, ValueKind::Number);
    return box().height();
}

Region::Region(const QRectF& box, const PenStyle& frame, const QColor& brush)
    : Element(box)
    , m_frame(frame)
    , m_brush(brush)
{
}

void Region::prepare(Preparation& preparation)
{
    prepareElements(preparation);
}

double Region::layout(LayoutContext& context, const QPointF& origin, Block& out)
{
    // The frame goes in before the contents, when the final height is not yet known, and is
    // corrected afterwards. It is found again by index, because appending the contents may
    // reallocate the items.
    const std::size_t frameIndex = out.items.size();
    const bool framed = m_frame.style != Qt::NoPen || m_brush.alpha() != 0;
    if (framed) {
        out.items.push_back(
            shapeItem(ShapeItem::Kind::Rectangle, QRectF(origin, box().size()), m_frame, m_brush));
    }
    const double height = layoutElements(context, origin, box().height(), box().width(), out);
    if (framed)
        out.items[frameIndex].box.setHeight(height);
    return height;
}

SubReport::SubReport(const QRectF& box, std::unique_ptr<Report> report)
    : Element(box)
    , m_report(std::move(report))
{
}

SubReport::~SubReport() = default;

double SubReport::layout(LayoutContext& context, const QPointF& origin, Block& out)
{
    BlockCollector collector(context.run.pageBodyHeight);
    // The child's bands span the sub-report's box.
    const double pageBandWidth = std::exchange(context.run.bandWidth, box().width());
    const auto restoreBandWidth = qScopeGuard([&] { context.run.bandWidth = pageBandWidth; });
    ReportRunner runner(*m_report, context.run, collector);
    runner.run();
    Block content = collector.take();
    // An empty sub-report takes no height, so elements anchored below it move up and keep just
    // their gap.
    if (content.isEmpty())
        return 0;
    // Joins refer to items by index. They must be moved over before the items, while the size of
    // OUT's items is still the position where the child's first item will land.
    for (const Block::Join& join : content.joins)
        out.joins.push_back({ join.at + origin.y(), join.firstItem + out.items.size() });
    for (PageItem& item : content.items) {
        // The child was laid out from its own top left corner, so its items, and the heights of
        // its joins and break points, are shifted to this element's place.
        item.box.translate(origin);
        out.items.push_back(std::move(item));
    }
    for (double point : content.breakPoints)
        out.breakPoints.push_back(point + origin.y());
    return content.height;
}

TextStyle textStyle(double pointSize, Qt::Alignment alignment, bool bold, bool italic)
{
    TextStyle style;
    style.font.pointSize = pointSize;
    style.font.bold = bold;
    style.font.italic = italic;
    // ALIGNMENT should hold a horizontal flag only: a vertical one would remain set beside the top
    // alignment added here.
    style.alignment = alignment | Qt::AlignTop;
    return style;
}

} // namespace report
