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

QPen devicePen(const PageItem& item, double dotsPerMillimetre)
{
    if (item.penStyle == Qt::NoPen || item.penColor.alpha() == 0)
        return QPen(Qt::NoPen);
    QPen pen(item.penColor, std::max(item.penWidth * dotsPerMillimetre, 1.0), item.penStyle);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void drawImage(const PageItem& item, QPainter& painter, double dotsPerMillimetre)
{
    if (item.image.isNull())
        return;
    const QRectF target = deviceRect(item.box, dotsPerMillimetre);
    if (!item.stretch) {
        // Natural size: the image's own resolution decides its size in millimetres.
        const double widthMm = item.image.dotsPerMeterX() > 0
            ? item.image.width() * 1000.0 / item.image.dotsPerMeterX()
            : item.image.width() * 25.4 / 96.0;
        const double heightMm = item.image.dotsPerMeterY() > 0
            ? item.image.height() * 1000.0 / item.image.dotsPerMeterY()
            : item.image.height() * 25.4 / 96.0;
        QRectF natural(target.topLeft(), QSizeF(widthMm * dotsPerMillimetre, heightMm * dotsPerMillimetre));
        painter.save();
        painter.setClipRect(target, Qt::IntersectClip);
        painter.drawImage(natural, item.image);
        painter.restore();
        return;
    }
    if (!item.keepAspectRatio) {
        painter.drawImage(target, item.image);
        return;
    }
    QSizeF size = QSizeF(item.image.size()).scaled(target.size(), Qt::KeepAspectRatio);
    QRectF fitted(QPointF(0, 0), size);
    fitted.moveCenter(target.center());
    painter.drawImage(fitted, item.image);
}

} // namespace

QImage ImageTable::shared(const QImage& image)
{
    if (image.isNull())
        return image;
    const auto known = m_byKey.constFind(image.cacheKey());
    if (known != m_byKey.constEnd())
        return *known;
    // A table of pictures that each print once (a photograph per row) must not grow with the rows.
    constexpr qsizetype limit = 256;
    if (m_byKey.size() >= limit)
        m_byKey.clear();
    if (m_byContent.size() >= limit)
        m_byContent.clear();
    const size_t hash = qHashMulti(0, image.width(), image.height(), int(image.format()),
        qHash(QByteArrayView(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes())));
    QImage kept = image;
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

void drawPage(const Page& page, QPainter& painter, double dotsPerMillimetre, TextRuns& runs)
{
    runs.setDotsPerMillimetre(dotsPerMillimetre);
    for (const PageItem& item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::Text:
            runs.drawText(painter, item);
            break;
        case PageItem::Kind::Line: {
            painter.setPen(devicePen(item, dotsPerMillimetre));
            const QRectF r = deviceRect(item.box, dotsPerMillimetre);
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case PageItem::Kind::Rectangle:
            painter.setPen(devicePen(item, dotsPerMillimetre));
            painter.setBrush(item.brushColor);
            painter.drawRect(deviceRect(item.box, dotsPerMillimetre));
            break;
        case PageItem::Kind::Ellipse:
            painter.setPen(devicePen(item, dotsPerMillimetre));
            painter.setBrush(item.brushColor);
            painter.drawEllipse(deviceRect(item.box, dotsPerMillimetre));
            break;
        case PageItem::Kind::RoundedRectangle: {
            painter.setPen(devicePen(item, dotsPerMillimetre));
            painter.setBrush(item.brushColor);
            const QRectF r = deviceRect(item.box, dotsPerMillimetre);
            const double radius = std::min(r.width(), r.height()) / 8;
            painter.drawRoundedRect(r, radius, radius);
            break;
        }
        case PageItem::Kind::Image:
            drawImage(item, painter, dotsPerMillimetre);
            break;
        }
    }
}

QDataStream& operator<<(QDataStream& stream, const Page& page)
{
    stream << page.sizeMillimetres << quint32(page.items.size());
    for (const PageItem& item : page.items) {
        stream << qint32(item.kind) << item.box;
        switch (item.kind) {
        case PageItem::Kind::Text:
            stream << item.text << item.font.family << item.font.pointSize << item.font.bold
                   << item.font.italic << item.font.underline << item.font.color << qint32(item.alignment);
            break;
        case PageItem::Kind::Image:
            stream << item.image << item.stretch << item.keepAspectRatio;
            break;
        default:
            stream << item.penColor << item.penWidth << qint32(item.penStyle) << item.brushColor;
            break;
        }
    }
    return stream;
}

QDataStream& operator>>(QDataStream& stream, Page& page)
{
    quint32 count = 0;
    stream >> page.sizeMillimetres >> count;
    page.items.clear();
    // A damaged count must not allocate gigabytes before the stream runs dry.
    page.items.reserve(std::min<quint32>(count, 100000));
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        PageItem item;
        qint32 kind = 0;
        stream >> kind >> item.box;
        if (kind < qint32(PageItem::Kind::Text) || kind > qint32(PageItem::Kind::Image)) {
            stream.setStatus(QDataStream::ReadCorruptData);
            break;
        }
        item.kind = PageItem::Kind(kind);
        switch (item.kind) {
        case PageItem::Kind::Text: {
            qint32 alignment = 0;
            stream >> item.text >> item.font.family >> item.font.pointSize >> item.font.bold
                >> item.font.italic >> item.font.underline >> item.font.color >> alignment;
            item.alignment = Qt::Alignment(alignment);
            break;
        }
        case PageItem::Kind::Image:
            stream >> item.image >> item.stretch >> item.keepAspectRatio;
            break;
        default: {
            qint32 style = 0;
            stream >> item.penColor >> item.penWidth >> style >> item.brushColor;
            item.penStyle = Qt::PenStyle(style);
            break;
        }
        }
        page.items.push_back(std::move(item));
    }
    return stream;
}

} // namespace report
