#pragma once

#include "report/display_format.h"
#include "report/layout.h"
#include "report/page.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace report {

class Calculation;
class DataField;
class Line;
struct PenStyle;
class Group;
class Report;

// An element's box as the layout tables give it: left, top, right and bottom in millimetres.
inline QRectF boxMillimetres(double left, double top, double right, double bottom)
{
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// What preparing a design for a run collects: the fields each element reads, the totals to
// accumulate and the fields whose repeated values are suppressed.
struct Preparation {
    FieldSlots& fields;
    std::vector<Calculation*>& calculations;
    std::vector<DataField*>& suppressingFields;
};

// Something a band prints. Positions are millimetres from the top-left corner of the band (or
// region) that holds the element.
class Element {
public:
    explicit Element(const QRectF& box);
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    const QRectF& box() const { return m_box; }
    void setBox(const QRectF& box) { m_box = box; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    // Called each time the element is about to print; it may change the element (visibility,
    // picture, text) from the current record.
    void setBeforePrint(BeforePrint handler) { m_beforePrint = std::move(handler); }
    // Keeps the element below ANCHOR (an element laid out earlier in the same band or region)
    // with the gap of the design, wherever the anchor ends after stretching. When the anchor is
    // hidden the element takes the anchor's place.
    void setShiftRelativeTo(Element* anchor) { m_anchor = anchor; }
    Element* shiftRelativeTo() const { return m_anchor; }
    // Lines and shapes that grow with the band or region holding them, keeping their distance
    // from its bottom.
    void setStretchWithParent(bool stretch) { m_stretchWithParent = stretch; }
    bool stretchesWithParent() const { return m_stretchWithParent; }
    // Whether another element of its list takes part of its box on the same lines, as the boxes
    // stand when the run is prepared: its value then keeps off that part.
    bool isCrowded() const { return m_crowded; }

    void runBeforePrint(const Record& record)
    {
        if (m_beforePrint)
            m_beforePrint(record);
    }

    virtual void prepare(Preparation&) { }
    // Lays the element out with its top-left corner at ORIGIN (block coordinates) and returns
    // the height it takes.
    virtual double layout(LayoutContext& context, const QPointF& origin, Block& out) = 0;

private:
    friend class ElementList;

    QRectF m_box;
    bool m_visible = true;
    bool m_stretchWithParent = false;
    bool m_crowded = false;
    Element* m_anchor = nullptr;
    BeforePrint m_beforePrint;
};

// Text common to labels, fields and totals.
struct TextStyle {
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    QColor background = Qt::transparent;
};

// The style of a text as the layout tables give it: the font's size in points, its horizontal
// alignment (the text starts at the box's top), bold and italic.
TextStyle textStyle(
    double pointSize, Qt::Alignment alignment = Qt::AlignLeft, bool bold = false, bool italic = false);

// A list of elements laid out together: the body of a band or of a region.
class ElementList {
public:
    ElementList();
    ~ElementList();
    ElementList(const ElementList&) = delete;
    ElementList& operator=(const ElementList&) = delete;

    template <typename T, typename... Arguments> T* add(Arguments&&... arguments)
    {
        auto element = std::make_unique<T>(std::forward<Arguments>(arguments)...);
        T* result = element.get();
        m_elements.push_back(std::move(element));
        return result;
    }
    template <typename T> T* add(std::unique_ptr<T> element)
    {
        T* result = element.get();
        m_elements.push_back(std::move(element));
        return result;
    }
    // Rules, the commonest elements of the designs.
    Line* addHorizontalLine(double left, double right, double y, const PenStyle& pen);
    Line* addHorizontalLine(double left, double right, double y);
    Line* addVerticalLine(double x, double top, double bottom, const PenStyle& pen);
    Line* addVerticalLine(double x, double top, double bottom);
    const std::vector<std::unique_ptr<Element>>& elements() const { return m_elements; }

    void prepareElements(Preparation& preparation);
    // Lays the elements out at ORIGIN, across WIDTH, and returns the height they need: the design
    // height, or more when stretching content needs it.
    double layoutElements(
        LayoutContext& context, const QPointF& origin, double designHeight, double width, Block& out);

    // How far across the list (x from its left edge, 0 to WIDTH) the text of ELEMENT may reach on
    // either side: to the nearest visible element on the lines of its box. Rules along the lines
    // and elements behind the whole box do not count.
    struct Reach {
        double left;
        double right;
    };
    Reach reachOf(const Element& element, double width) const;

private:
    std::vector<std::unique_ptr<Element>> m_elements;
};

// Fixed text.
class Label : public Element {
public:
    Label(const QRectF& box, const QString& text, const TextStyle& style = {});
    const QString& text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    TextStyle& style() { return m_style; }
    double layout(LayoutContext& context, const QPointF& origin, Block& out) override;

private:
    QString m_text;
    TextStyle m_style;
};

// The value of a field of the current record.
class DataField : public Element {
public:
    DataField(const QRectF& box, const QString& field, const TextStyle& style = {},
        const QString& displayFormat = {});
    void setDisplayFormat(const QString& pattern) { m_format = DisplayFormat(pattern); }
    void setBlankWhenZero(bool blank) { m_blankWhenZero = blank; }
    // Prints a value only when it differs from the one printed above it; groups restart it.
    void setSuppressRepeatedValues(bool suppress) { m_suppressRepeated = suppress; }
    void resetRepeatedValue() { m_hasLastValue = false; }
    TextStyle& style() { return m_style; }
    const QString& field() const { return m_field; }

    void prepare(Preparation& preparation) override;
    double layout(LayoutContext& context, const QPointF& origin, Block& out) override;
    QString text(const Record& record, const NumberSymbols& symbols) const;

private:
    QString m_field;
    TextStyle m_style;
    DisplayFormat m_format;
    bool m_blankWhenZero = false;
    bool m_suppressRepeated = false;
    bool m_hasLastValue = false;
    QString m_lastValue;
    int m_slot = -1;
};

// Text that wraps at words inside its width and stretches downward to show every line: fixed
// text, or the value of a field when one is named.
class Memo : public Element {
public:
    Memo(const QRectF& box, const QString& text, const TextStyle& style = {});
    void setField(const QString& field) { m_field = field; }
    void setText(const QString& text) { m_text = text; }
    void setStretch(bool stretch) { m_stretch = stretch; }
    TextStyle& style() { return m_style; }

    void prepare(Preparation& preparation) override;
    double layout(LayoutContext& context, const QPointF& origin, Block& out) override;
    // TEXT broken into lines no wider than WIDTH millimetres.
    static QStringList wrap(const QString& text, double width, const FontSpec& font, TextRuns& runs);

private:
    QString m_text;
    QString m_field;
    TextStyle m_style;
    bool m_stretch = true;
    int m_slot = -1;
};

struct PenStyle {
    QColor color = Qt::black;
    double width = 0.75 * 25.4 / 72.0; // 0.75 pt in millimetres
    Qt::PenStyle style = Qt::SolidLine;
};

// A straight line from the box's top-left to its bottom-right corner.
class Line : public Element {
public:
    Line(const QRectF& box, const PenStyle& pen = {});
    static std::unique_ptr<Line> horizontal(double left, double right, double y, const PenStyle& pen = {});
    static std::unique_ptr<Line> vertical(double x, double top, double bottom, const PenStyle& pen = {});
    double layout(LayoutContext& context, const QPointF& origin, Block& out) override;

private:
    PenStyle m_pen;
};

class Shape : public Element {
public:
    enum class Kind { Rectangle, Ellipse, RoundedRectangle };
    Shape(const QRectF& box, Kind kind = Kind::Rectangle, const PenStyle& pen = {},
        const QColor& brush = Qt::transparent);
    void setBrush(const QColor& brush) { m_brush = brush; }
    void setPen(const PenStyle& pen) { m_pen = pen; }
    double layout(LayoutContext& context, const QPointF& origin, Block& out) override;

private:
    Kind m_kind;
    PenStyle m_pen;
    QColor m_brush;
};

class Image : public Element {
public:
    explicit Image(const QRectF& box, const QImage& image = {});
    void setImage(const QImage& image) { m_image = image; }
    const QImage& image() const { return m_image; }
    void setStretch(bool stretch) { m_stretch = stretch; }
    void setKeepAspectRatio(bool keep) { m_keepAspectRatio = keep; }
    double layout(LayoutContext& context, const QPointF& origin, Block& out) override;

private:
    QImage m_image;
    bool m_stretch = true;
    bool m_keepAspectRatio = false;
};

// What the engine knows while it prints: the date and time of the page, its number.
class SystemVariable : public Element {
public:
    // PageCount and PageNumberOfCount ("Page 2 of 7") make the generator lay the report out twice:
    // once to count the pages.
    enum class Kind { PrintDate, PrintTime, PageNumber, PageNumberText, PageCount, PageNumberOfCount };
    SystemVariable(const QRectF& box, Kind kind, const TextStyle& style = {});
    // For PrintDate and PrintTime, in DisplayFormat's date notation ("DD/MM/YYYY", "HH:MM").
    void setDisplayFormat(const QString& pattern) { m_format = DisplayFormat(pattern); }
    // The word before the number of PageNumberText and PageNumberOfCount.
    void setPageWord(const QString& word) { m_pageWord = word; }
    // The word between the page number and the page count of PageNumberOfCount.
    void setOfWord(const QString& word) { m_ofWord = word; }
    bool needsPageCount() const { return m_kind == Kind::PageCount || m_kind == Kind::PageNumberOfCount; }
    TextStyle& style() { return m_style; }
    QString text(const RunContext& context) const;
    double layout(LayoutContext& context, const QPointF& origin, Block& out) override;

private:
    Kind m_kind;
    TextStyle m_style;
    DisplayFormat m_format;
    QString m_pageWord = QStringLiteral("Page");
    QString m_ofWord = QStringLiteral("of");
};

// A total over the rows of the report, or of a group when one is given: restarts with each of
// its groups.
class Calculation : public Element {
public:
    // Count counts the rows, whatever the field holds. Mean is the sum of the numbers over the
    // count of rows: a row whose field is null or not a number counts as a row of zero, so that
    // a mean column averages over every row shown. Sum, Minimum and Maximum take the numbers and
    // skip the rest.
    enum class Function { Sum, Count, Mean, Minimum, Maximum };
    Calculation(const QRectF& box, const QString& field, Function function, const TextStyle& style = {},
        const QString& displayFormat = {});
    void setResetGroup(const Group* group) { m_resetGroup = group; }
    const Group* resetGroup() const { return m_resetGroup; }
    void setBlankWhenZero(bool blank) { m_blankWhenZero = blank; }
    TextStyle& style() { return m_style; }

    void reset();
    void accumulate(const Record& record);
    double value() const;

    void prepare(Preparation& preparation) override;
    double layout(LayoutContext& context, const QPointF& origin, Block& out) override;

private:
    QString m_field;
    Function m_function;
    TextStyle m_style;
    DisplayFormat m_format;
    bool m_blankWhenZero = false;
    const Group* m_resetGroup = nullptr;
    int m_slot = -1;
    double m_sum = 0;
    double m_extreme = 0;
    qint64 m_rows = 0;
    qint64 m_numbers = 0;
};

// A box of elements that stretches with its content, optionally framed.
class Region : public Element, public ElementList {
public:
    explicit Region(const QRectF& box, const PenStyle& frame = { Qt::black, 0.75 * 25.4 / 72.0, Qt::NoPen },
        const QColor& brush = Qt::transparent);
    void setFrame(const PenStyle& frame) { m_frame = frame; }
    void prepare(Preparation& preparation) override;
    double layout(LayoutContext& context, const QPointF& origin, Block& out) override;

private:
    PenStyle m_frame;
    QColor m_brush;
};

// A child report printed inline: it runs its own pipeline and bands (title, groups, detail and
// summary; its page bands are not used) wherever the element sits, and takes the room it needs.
class SubReport : public Element {
public:
    explicit SubReport(const QRectF& box, std::unique_ptr<Report> report);
    ~SubReport() override;
    Report& report() { return *m_report; }
    double layout(LayoutContext& context, const QPointF& origin, Block& out) override;

private:
    std::unique_ptr<Report> m_report;
};

} // namespace report
