#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <variant>
#include <vector>

class QPainter;
class QPen;
class QDataStream;

namespace report {

// A font as a design names it; devices resolve the family through fontconfig.
struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;

    // The same font in every respect, colour included.
    bool operator==(const FontSpec& other) const = default;
    // The same glyphs and advances: the colour aside.
    bool sameFace(const FontSpec& other) const
    {
        return pointSize == other.pointSize && bold == other.bold && italic == other.italic
            && underline == other.underline && family == other.family;
    }
};

// How a text item is drawn: its font, and where the line sits in its box. The items that one
// element lays out share one format, so that a page of thousands of values carries a handful.
struct TextFormat {
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;

    bool operator==(const TextFormat& other) const = default;
};
using SharedTextFormat = std::shared_ptr<const TextFormat>;

// One line of text. Text is laid out once (line breaks fixed by the engine), so that every device
// draws it at the same place, aligned inside its box.
struct TextItem {
    QString text;
    SharedTextFormat format;

    const FontSpec& font() const { return format->font; }
    Qt::Alignment alignment() const { return format->alignment; }
};

// A line runs from its box's top-left to its bottom-right corner; the other shapes fill their box.
struct ShapeItem {
    enum class Kind : quint8 { Line, Rectangle, Ellipse, RoundedRectangle };
    double penWidth = 0.26; // millimetres
    Kind kind = Kind::Rectangle;
    Qt::PenStyle penStyle = Qt::SolidLine;
    QColor penColor = Qt::black;
    QColor brushColor = Qt::transparent;

    bool hasSameStyle(const ShapeItem& other) const
    {
        return penWidth == other.penWidth && penStyle == other.penStyle && penColor == other.penColor
            && brushColor == other.brushColor;
    }
};

struct ImageItem {
    QImage image;
    bool stretch = true;
    bool keepAspectRatio = false;
};

// One thing drawn on a laid-out page, in a box in millimetres from the page's top-left corner.
struct PageItem {
    QRectF box;
    std::variant<TextItem, ShapeItem, ImageItem> content;

    const TextItem* asText() const { return std::get_if<TextItem>(&content); }
    const ShapeItem* asShape() const { return std::get_if<ShapeItem>(&content); }
    const ImageItem* asImage() const { return std::get_if<ImageItem>(&content); }
    ImageItem* asImage() { return std::get_if<ImageItem>(&content); }
    bool isShape(ShapeItem::Kind kind) const
    {
        const ShapeItem* shape = asShape();
        return shape && shape->kind == kind;
    }
};

// A text item with a format of its own.
PageItem makeTextItem(const QRectF& box, const QString& text, const FontSpec& font = {},
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);

// The shared formats of the text items laid out in one run: each distinct format once.
class TextFormats {
public:
    SharedTextFormat format(const FontSpec& font, Qt::Alignment alignment);

private:
    std::vector<SharedTextFormat> m_formats;
    std::size_t m_last = 0;
};

// One decoded picture per distinct image. Qt's PDF engine embeds an image once per cacheKey, and
// a viewer's pages share the pixels of one QImage: so a logo that a design prints on every page,
// even when it is read again for each page, must reach the pages as the same QImage.
class ImageTable {
public:
    // The kept image with the same pixels as IMAGE (IMAGE itself the first time it is met).
    QImage shared(const QImage& image);
    void clear();

private:
    QHash<qint64, QImage> m_byKey; // cacheKey of an image met -> the kept image
    QMultiHash<size_t, QImage> m_byContent; // hash of the pixels -> kept images
};

// Where an image item's picture goes on a device with DOTS_PER_MILLIMETRE: the rectangle it is
// drawn into and, for a picture at its natural size, the rectangle it is clipped to (else empty).
struct ImagePlacement {
    QRectF target;
    QRectF clip;
    bool clipped = false;
};
ImagePlacement placeImage(const ImageItem& item, const QRectF& box, double dotsPerMillimetre);

// The pen a shape item is stroked with on a device with DOTS_PER_MILLIMETRE (Qt::NoPen when none).
QPen shapePen(const ShapeItem& shape, double dotsPerMillimetre);

// A laid-out page: its paper size and what is drawn on it, in drawing order.
struct Page {
    QSizeF sizeMillimetres;
    std::vector<PageItem> items;
};

// Draws PAGE on PAINTER, whose device has DOTS_PER_MILLIMETRE in both directions, with the
// page's top-left corner at the painter's origin.
void drawPage(const Page& page, QPainter& painter, double dotsPerMillimetre);

class TextRuns;
// The same, reusing the shaped text of RUNS (kept at DOTS_PER_MILLIMETRE) from page to page.
void drawPage(const Page& page, QPainter& painter, double dotsPerMillimetre, TextRuns& runs);

QDataStream& operator<<(QDataStream& stream, const Page& page);
QDataStream& operator>>(QDataStream& stream, Page& page);

} // namespace report
