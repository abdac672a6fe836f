#include "report/page_packer.h"

#include <cmath>

namespace report {

namespace {

enum Flags : quint8 {
    KindMask = 0x07,
    SameTop = 0x08,
    SameWidth = 0x10,
    SameHeight = 0x20,
    SameStyle = 0x40,
    WideText = 0x80, // text stored as UTF-8 rather than one byte per character
};

void putUnsigned(QByteArray& out, quint64 value)
{
    while (value >= 0x80) {
        out.append(char((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.append(char(value));
}

void putSigned(QByteArray& out, qint64 value)
{
    putUnsigned(out, (quint64(value) << 1) ^ quint64(value >> 63));
}

quint64 getUnsigned(const char*& data, const char* end)
{
    quint64 value = 0;
    int shift = 0;
    while (data < end) {
        const quint8 byte = quint8(*data++);
        value |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            break;
        shift += 7;
    }
    return value;
}

qint64 getSigned(const char*& data, const char* end)
{
    const quint64 value = getUnsigned(data, end);
    return qint64(value >> 1) ^ -qint64(value & 1);
}

qint64 hundredths(double millimetres)
{
    return qint64(std::llround(millimetres * 100.0));
}

} // namespace

void PagePacker::clear()
{
    m_textStyles.clear();
    m_shapeStyles.clear();
    m_images.clear();
    m_lastTextStyle = -1;
    m_lastShapeStyle = -1;
}

int PagePacker::textStyle(const PageItem& item)
{
    auto matches = [&](const TextStyle& style) {
        return style.alignment == item.alignment && style.font == item.font;
    };
    if (m_lastTextStyle >= 0 && matches(m_textStyles[std::size_t(m_lastTextStyle)]))
        return m_lastTextStyle;
    for (std::size_t i = 0; i < m_textStyles.size(); ++i) {
        if (matches(m_textStyles[i]))
            return m_lastTextStyle = int(i);
    }
    m_textStyles.push_back({ item.font, item.alignment });
    return m_lastTextStyle = int(m_textStyles.size() - 1);
}

int PagePacker::shapeStyle(const PageItem& item)
{
    auto matches = [&](const ShapeStyle& style) {
        return style.penWidth == item.penWidth && style.penStyle == item.penStyle
            && style.pen == item.penColor && style.brush == item.brushColor;
    };
    if (m_lastShapeStyle >= 0 && matches(m_shapeStyles[std::size_t(m_lastShapeStyle)]))
        return m_lastShapeStyle;
    for (std::size_t i = 0; i < m_shapeStyles.size(); ++i) {
        if (matches(m_shapeStyles[i]))
            return m_lastShapeStyle = int(i);
    }
    m_shapeStyles.push_back({ item.penColor, item.penWidth, item.penStyle, item.brushColor });
    return m_lastShapeStyle = int(m_shapeStyles.size() - 1);
}

int PagePacker::image(const PageItem& item)
{
    // A logo printed on every page is one shared image.
    for (std::size_t i = 0; i < m_images.size(); ++i) {
        if (m_images[i].cacheKey() == item.image.cacheKey())
            return int(i);
    }
    m_images.push_back(item.image);
    return int(m_images.size() - 1);
}

QByteArray PagePacker::pack(const Page& page)
{
    QByteArray out;
    out.reserve(qsizetype(page.items.size()) * 20 + 16);
    putSigned(out, hundredths(page.sizeMillimetres.width()));
    putSigned(out, hundredths(page.sizeMillimetres.height()));
    putUnsigned(out, page.items.size());
    qint64 left = 0, top = 0, width = 0, height = 0;
    int style = -1;
    for (const PageItem& item : page.items) {
        const qint64 itemLeft = hundredths(item.box.left());
        const qint64 itemTop = hundredths(item.box.top());
        const qint64 itemWidth = hundredths(item.box.width());
        const qint64 itemHeight = hundredths(item.box.height());
        int itemStyle = 0;
        quint8 extra = 0;
        switch (item.kind) {
        case PageItem::Kind::Text:
            itemStyle = textStyle(item);
            break;
        case PageItem::Kind::Image:
            itemStyle = image(item);
            extra = quint8((item.stretch ? 1 : 0) | (item.keepAspectRatio ? 2 : 0));
            break;
        default:
            itemStyle = shapeStyle(item);
            break;
        }
        bool ascii = true;
        if (item.kind == PageItem::Kind::Text) {
            for (const QChar c : item.text) {
                if (c.unicode() >= 0x100) {
                    ascii = false;
                    break;
                }
            }
        }
        quint8 flags = quint8(item.kind);
        if (itemTop == top)
            flags |= SameTop;
        if (itemWidth == width)
            flags |= SameWidth;
        if (itemHeight == height)
            flags |= SameHeight;
        // The style index means a different table per kind; "same" only within one kind.
        if (itemStyle == style)
            flags |= SameStyle;
        if (!ascii)
            flags |= WideText;
        out.append(char(flags));
        putSigned(out, itemLeft - left);
        if (!(flags & SameTop))
            putSigned(out, itemTop - top);
        if (!(flags & SameWidth))
            putSigned(out, itemWidth);
        if (!(flags & SameHeight))
            putSigned(out, itemHeight);
        if (!(flags & SameStyle))
            putUnsigned(out, quint64(itemStyle));
        if (item.kind == PageItem::Kind::Image)
            out.append(char(extra));
        if (item.kind == PageItem::Kind::Text) {
            if (ascii) {
                putUnsigned(out, quint64(item.text.size()));
                for (const QChar c : item.text)
                    out.append(char(c.unicode()));
            } else {
                const QByteArray utf8 = item.text.toUtf8();
                putUnsigned(out, quint64(utf8.size()));
                out.append(utf8);
            }
        }
        left = itemLeft;
        top = itemTop;
        width = itemWidth;
        height = itemHeight;
        style = itemStyle;
    }
    out.squeeze();
    return out;
}

Page PagePacker::unpack(const QByteArray& bytes) const
{
    Page page;
    const char* data = bytes.constData();
    const char* end = data + bytes.size();
    const double pageWidth = double(getSigned(data, end)) / 100.0;
    const double pageHeight = double(getSigned(data, end)) / 100.0;
    page.sizeMillimetres = QSizeF(pageWidth, pageHeight);
    const quint64 count = getUnsigned(data, end);
    page.items.reserve(std::size_t(count));
    qint64 left = 0, top = 0, width = 0, height = 0;
    quint64 style = 0;
    for (quint64 i = 0; i < count && data < end; ++i) {
        const quint8 flags = quint8(*data++);
        PageItem item;
        item.kind = PageItem::Kind(flags & KindMask);
        left += getSigned(data, end);
        if (!(flags & SameTop))
            top += getSigned(data, end);
        if (!(flags & SameWidth))
            width = getSigned(data, end);
        if (!(flags & SameHeight))
            height = getSigned(data, end);
        if (!(flags & SameStyle))
            style = getUnsigned(data, end);
        item.box = QRectF(
            double(left) / 100.0, double(top) / 100.0, double(width) / 100.0, double(height) / 100.0);
        switch (item.kind) {
        case PageItem::Kind::Text: {
            const TextStyle& textStyle = m_textStyles[std::size_t(style)];
            item.font = textStyle.font;
            item.alignment = textStyle.alignment;
            const qsizetype length = qsizetype(getUnsigned(data, end));
            if (flags & WideText)
                item.text = QString::fromUtf8(data, length);
            else
                item.text = QString::fromLatin1(data, length);
            data += length;
            break;
        }
        case PageItem::Kind::Image: {
            item.image = m_images[std::size_t(style)];
            const quint8 extra = quint8(*data++);
            item.stretch = extra & 1;
            item.keepAspectRatio = extra & 2;
            break;
        }
        default: {
            const ShapeStyle& shape = m_shapeStyles[std::size_t(style)];
            item.penColor = shape.pen;
            item.penWidth = shape.penWidth;
            item.penStyle = shape.penStyle;
            item.brushColor = shape.brush;
            break;
        }
        }
        page.items.push_back(std::move(item));
    }
    return page;
}

} // namespace report
