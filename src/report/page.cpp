/*
 * Draws a laid-out page on any QPainter and streams it through QDataStream. drawPage walks the
 * items in order and hands text to TextRuns, while shapes and images are scaled here from
 * millimetres to device dots by shapePen and placeImage. ImageTable and TextFormats keep equal
 * pictures and equal text formats down to one shared object, and the reading operator uses
 * TextFormats to restore the sharing that the stream does not carry. The two stream operators
 * mirror each other field by field, so a change to one needs the same change in the other.
 */
#include "report/page.h"

#include "report/text_runs.h"

#include <QDataStream>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace report {

namespace {

QRectF deviceRect(const QRectF& box, double dotsPerMillimetre)
{
    return QRectF(box.x() * dotsPerMillimetre, box.y() * dotsPerMillimetre, box.width() * dotsPerMillimetre,
        box.height() * dotsPerMillimetre);
}

// Sets the painter's pen and brush without restoring them, so each shape sets what it needs. A
// line has no inside and leaves the brush as it was.
void drawShape(const ShapeItem& shape, const QRectF& box, QPainter& painter, double dotsPerMillimetre)
{
    painter.setPen(shapePen(shape, dotsPerMillimetre));
    const QRectF r = deviceRect(box, dotsPerMillimetre);
    if (shape.kind != ShapeItem::Kind::Line)
        painter.setBrush(shape.brushColor);
    switch (shape.kind) {
    case ShapeItem::Kind::Line:
        painter.drawLine(r.topLeft(), r.bottomRight());
        break;
    case ShapeItem::Kind::Rectangle:
        painter.drawRect(r);
        break;
    case ShapeItem::Kind::Ellipse:
        painter.drawEllipse(r);
        break;
    case ShapeItem::Kind::RoundedRectangle: {
        // The corner radius follows the shorter side: a box of 80 by 40 dots gets corners of 5
        // dots.
        const double radius = std::min(r.width(), r.height()) / 8;
        painter.drawRoundedRect(r, radius, radius);
        break;
    }
    }
}

void drawImage(const ImageItem& item, const QRectF& box, QPainter& painter, double dotsPerMillimetre)
{
    // A null image has no size to place, so the item draws nothing.
    if (item.image.isNull())
        return;
    const ImagePlacement placement = placeImage(item, box, dotsPerMillimetre);
    if (!placement.clipped) {
        painter.drawImage(placement.target, item.image);
        return;
    }
    // A natural-size picture may be larger than its box. The clip is intersected with the one
    // already on the painter, so it can only narrow it, and restore() takes it away before the
    // next item is drawn.
    painter.save();
    painter.setClipRect(placement.clip, Qt::IntersectClip);
    painter.drawImage(placement.target, item.image);
    painter.restore();
}

} // namespace

QPen shapePen(const ShapeItem& shape, double dotsPerMillimetre)
{
    // A fully transparent colour counts as no pen, so the device gets no invisible stroke to carry
    // out.
    if (shape.penStyle == Qt::NoPen || shape.penColor.alpha() == 0)
        return QPen(Qt::NoPen);
    // Thin pens are held at one dot: 0.26 mm at 3 dots per millimetre would be 0.78 and becomes 1,
    // while at 12 dots per millimetre it is 3.12.
    QPen pen(shape.penColor, std::max(shape.penWidth * dotsPerMillimetre, 1.0), shape.penStyle);
    // Flat caps end a line exactly at the corners of its box, and mitre joins keep rectangle
    // corners square. QPen's own defaults would lengthen the line and bevel the corners.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

ImagePlacement placeImage(const ImageItem& item, const QRectF& box, double dotsPerMillimetre)
{
    const QRectF target = deviceRect(box, dotsPerMillimetre);
    // Without stretch the box sets only the top-left corner and the clip; keepAspectRatio is not
    // consulted. An image that states no resolution counts as 96 dots per inch, so 192 pixels
    // become 50.8 mm.
    if (!item.stretch) {
        // Natural size: the image's own resolution decides its size in millimetres.
        const double widthMm = item.image.dotsPerMeterX() > 0
            ? item.image.width() * 1000.0 / item.image.dotsPerMeterX()
            : item.image.width() * 25.4 / 96.0;
        const double heightMm = item.image.dotsPerMeterY() > 0
            ? item.image.height() * 1000.0 / item.image.dotsPerMeterY()
            : item.image.height() * 25.4 / 96.0;
        return { QRectF(target.topLeft(), QSizeF(widthMm * dotsPerMillimetre, heightMm * dotsPerMillimetre)),
            target, true };
    }
    if (!item.keepAspectRatio)
        return { target, {} };
    // The largest size with the image's proportions that fits the box, then centred: a 200 by 100
    // picture in a box of 50 by 50 dots becomes 50 by 25, with 12.5 dots free above and below.
    QSizeF size = QSizeF(item.image.size()).scaled(target.size(), Qt::KeepAspectRatio);
    QRectF fitted(QPointF(0, 0), size);
    fitted.moveCenter(target.center());
    return { fitted, {} };
}

// Looks first for the image's cacheKey, which costs nothing to compute, and only for an unknown
// key hashes the pixels. The result is remembered under the new key, so the same QImage coming
// back skips the hashing. A null image is returned as it is and never enters the tables.
QImage ImageTable::shared(const QImage& image)
{
    if (image.isNull())
        return image;
    const auto known = m_byKey.constFind(image.cacheKey());
    if (known != m_byKey.constEnd())
        return *known;
    // A table of pictures that each print once (a photograph per row) must not grow with the rows.
    constexpr qsizetype limit = 256;
    // Emptying a table loses no picture, as QImage shares its pixels by reference count. A picture
    // met again afterwards may be kept anew under another cacheKey.
    if (m_byKey.size() >= limit)
        m_byKey.clear();
    if (m_byContent.size() >= limit)
        m_byContent.clear();
    // constBits() reads the pixels without detaching; bits() could copy them and give the image a
    // new cacheKey.
    const size_t hash = qHashMulti(0, image.width(), image.height(), int(image.format()),
        qHash(QByteArrayView(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes())));
    QImage kept = image;
    // Different pictures can share a hash, so each candidate is compared in full. The resolution
    // counts too, because placeImage derives the natural size from it: equal pixels at another
    // resolution print at another size.
    for (auto it = m_byContent.constFind(hash); it != m_byContent.constEnd() && it.key() == hash; ++it) {
        if (it->format() == image.format() && *it == image && it->dotsPerMeterX() == image.dotsPerMeterX()
            && it->dotsPerMeterY() == image.dotsPerMeterY()) {
            kept = *it;
            break;
        }
    }
    if (kept.cacheKey() == image.cacheKey())
        m_byContent.insert(hash, kept);
    m_byKey.insert(image.cacheKey(), kept);
    return kept;
}

PageItem makeTextItem(const QRectF& box, const QString& text, const FontSpec& font, Qt::Alignment alignment)
{
    return PageItem { box,
        TextItem { text, std::make_shared<const TextFormat>(TextFormat { font, alignment }) } };
}

// Returns the format already held for an equal font and alignment, or adds one. The search is
// linear, which suits the handful of formats a page uses.
SharedTextFormat TextFormats::format(const FontSpec& font, Qt::Alignment alignment)
{
    auto matches = [&](const SharedTextFormat& format) {
        return format->alignment == alignment && format->font == font;
    };
    // Items come in runs of one element's text: the last format is the likeliest.
    if (m_last < m_formats.size() && matches(m_formats[m_last]))
        return m_formats[m_last];
    for (std::size_t i = 0; i < m_formats.size(); ++i) {
        if (matches(m_formats[i])) {
            m_last = i;
            return m_formats[i];
        }
    }
    m_formats.push_back(std::make_shared<const TextFormat>(TextFormat { font, alignment }));
    m_last = m_formats.size() - 1;
    return m_formats.back();
}

void ImageTable::clear()
{
    m_byKey.clear();
    m_byContent.clear();
}

void drawPage(const Page& page, QPainter& painter, double dotsPerMillimetre)
{
    TextRuns runs(dotsPerMillimetre);
    drawPage(page, painter, dotsPerMillimetre, runs);
}

// The scale is set on RUNS for every page, so one TextRuns may serve calls with different scales.
void drawPage(const Page& page, QPainter& painter, double dotsPerMillimetre, TextRuns& runs)
{
    runs.setDotsPerMillimetre(dotsPerMillimetre);
    for (const PageItem& item : page.items) {
        if (const TextItem* text = item.asText())
            runs.drawText(painter, *text, item.box);
        else if (const ShapeItem* shape = item.asShape())
            drawShape(*shape, item.box, painter, dotsPerMillimetre);
        else if (const ImageItem* image = item.asImage())
            drawImage(*image, item.box, painter, dotsPerMillimetre);
    }
}

// Items are written as a kind (text, the shapes, image), a box and what the kind draws with.
namespace {

// The numbers are written to the stream, so reordering them changes the meaning of pages already
// stored. The four shapes stand in the order of ShapeItem::Kind, which lets both directions
// convert by adding or subtracting Line: Ellipse is 2 there and 1 + 2 = 3 here.
enum class StreamedKind : qint32 { Text, Line, Rectangle, Ellipse, RoundedRectangle, Image };

StreamedKind streamedKind(const PageItem& item)
{
    if (item.asText())
        return StreamedKind::Text;
    if (const ShapeItem* shape = item.asShape())
        return StreamedKind(qint32(StreamedKind::Line) + qint32(shape->kind));
    return StreamedKind::Image;
}

} // namespace

// A text item must have a format, since font() and alignment() dereference it. The whole font is
// written with each text item, not an index into a table.
QDataStream& operator<<(QDataStream& stream, const Page& page)
{
    stream << page.sizeMillimetres << quint32(page.items.size());
    for (const PageItem& item : page.items) {
        stream << qint32(streamedKind(item)) << item.box;
        if (const TextItem* text = item.asText()) {
            const FontSpec& font = text->font();
            stream << text->text << font.family << font.pointSize << font.bold << font.italic
                   << font.underline << font.color << qint32(text->alignment());
        } else if (const ShapeItem* shape = item.asShape()) {
            stream << shape->penColor << shape->penWidth << qint32(shape->penStyle) << shape->brushColor;
        } else if (const ImageItem* image = item.asImage()) {
            stream << image->image << image->stretch << image->keepAspectRatio;
        }
    }
    return stream;
}

// Replaces the items of PAGE. When the stream fails midway, PAGE keeps what was read up to there,
// the last item perhaps incomplete, so the caller has to look at the stream's status to know
// whether the page is whole.
QDataStream& operator>>(QDataStream& stream, Page& page)
{
    quint32 count = 0;
    stream >> page.sizeMillimetres >> count;
    page.items.clear();
    // A damaged count must not allocate gigabytes before the stream runs dry.
    page.items.reserve(std::min<quint32>(count, 100000));
    // Lives for one page: items with equal fonts share a format again within the page, not across
    // pages.
    TextFormats formats;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        PageItem item;
        qint32 kind = 0;
        stream >> kind >> item.box;
        // An unknown kind leaves the length of the item unknown, so nothing after it could be read
        // in step. The check also bounds the shape kinds converted below.
        if (kind < qint32(StreamedKind::Text) || kind > qint32(StreamedKind::Image)) {
            stream.setStatus(QDataStream::ReadCorruptData);
            break;
        }
        switch (StreamedKind(kind)) {
        case StreamedKind::Text: {
            TextItem text;
            FontSpec font;
            qint32 alignment = 0;
            stream >> text.text >> font.family >> font.pointSize >> font.bold >> font.italic >> font.underline
                >> font.color >> alignment;
            text.format = formats.format(font, Qt::Alignment(alignment));
            item.content = std::move(text);
            break;
        }
        case StreamedKind::Image: {
            ImageItem image;
            stream >> image.image >> image.stretch >> image.keepAspectRatio;
            item.content = std::move(image);
            break;
        }
        // Only Line to RoundedRectangle get here, as the range was checked above: a kind of 4
        // gives 4 - 1 = 3, RoundedRectangle.
        default: {
            ShapeItem shape;
            shape.kind = ShapeItem::Kind(kind - qint32(StreamedKind::Line));
            qint32 style = 0;
            stream >> shape.penColor >> shape.penWidth >> style >> shape.brushColor;
            shape.penStyle = Qt::PenStyle(style);
            item.content = shape;
            break;
        }
        }
        page.items.push_back(std::move(item));
    }
    return stream;
}

} // namespace report
