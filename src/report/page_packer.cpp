/*
 * Turns a laid-out page into a compact byte string and back. pack() rounds boxes to hundredths of
 * a millimetre, writes what differs from the item before and replaces text formats, shape styles
 * and images by indexes into the packer's tables; unpack() replays the same running state to
 * rebuild the items. The bytes mean nothing without those tables, so they must be unpacked by the
 * packer that made them, and before its next clear(). Reading and writing follow the same field
 * order and must change together.
 */
#include "report/page_packer.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace report {

namespace {

// An item's kind is the index of its alternative in PageItem::content.
enum ItemKind : quint8 { TextKind, ShapeKind, ImageKind };
using Content = decltype(PageItem::content);
// pack() writes content.index() as the kind and unpack() switches on these names, so reordering
// the variant without the enum must not compile.
static_assert(
    std::is_same_v<std::variant_alternative_t<TextKind, Content>,
        TextItem> && std::is_same_v<std::variant_alternative_t<ShapeKind, Content>, ShapeItem> && std::is_same_v<std::variant_alternative_t<ImageKind, Content>, ImageItem>);

// The first byte of an item: the kind in the low three bits, and one bit for each field that
// equals the previous item's and is therefore left out. A text with the same top and style as the
// one before has 0x08 | 0x40 = 0x48.
enum Flags : quint8 {
    KindMask = 0x07,
    SameTop = 0x08,
    SameWidth = 0x10,
    SameHeight = 0x20,
    SameStyle = 0x40,
    WideText = 0x80, // text stored as UTF-8 rather than one byte per character
};

// Seven bits to a byte, lowest first, with the high bit set while more follow: 300 becomes 0xAC
// 0x02, and values below 128 take one byte.
void putUnsigned(QByteArray& out, quint64 value)
{
    while (value >= 0x80) {
        out.append(char((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.append(char(value));
}

// Folds the sign into the lowest bit, so that small negative differences stay short as well: 0,
// -1, 1, -2 become 0, 1, 2, 3. Cast directly, -1 would take ten bytes.
void putSigned(QByteArray& out, qint64 value)
{
    putUnsigned(out, (quint64(value) << 1) ^ quint64(value >> 63));
}

// Moves DATA past the number it reads. At END it stops with what it has so far, which is 0 when
// nothing was left.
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

// Undoes putSigned: 5 is 2 with the sign bit set, and 2 ^ -1 gives -3.
qint64 getSigned(const char*& data, const char* end)
{
    const quint64 value = getUnsigned(data, end);
    return qint64(value >> 1) ^ -qint64(value & 1);
}

// The index of the entry of TABLE that MATCHES, VALUE added when none does. LAST holds the index
// found before: consecutive items mostly share their style.
template <typename T, typename Matches>
int indexOf(std::vector<T>& table, int& last, const T& value, Matches matches)
{
    if (last >= 0 && matches(table[std::size_t(last)]))
        return last;
    const auto found = std::find_if(table.begin(), table.end(), matches);
    if (found != table.end())
        return last = int(found - table.begin());
    // Entries are only ever appended, so the indexes in pages packed earlier stay valid as the
    // table grows.
    table.push_back(value);
    return last = int(table.size() - 1);
}

// Rounds to the nearest hundredth, so an unpacked coordinate is at most about 0.005 mm off.
qint64 hundredths(double millimetres)
{
    return qint64(std::llround(millimetres * 100.0));
}

} // namespace

// Pages packed before this can no longer be unpacked, as their indexes point into the emptied
// tables. The last indexes go back to -1 because indexOf would otherwise look up an entry that is
// gone.
void PagePacker::clear()
{
    m_textFormats.clear();
    m_shapeStyles.clear();
    m_images.clear();
    m_lastTextFormat = -1;
    m_lastShapeStyle = -1;
}

// Comparing the pointers first settles the usual case of a shared format cheaply. Comparing the
// values lets items that own equal formats share one entry. FORMAT must not be null.
int PagePacker::textFormat(const SharedTextFormat& format)
{
    return indexOf(m_textFormats, m_lastTextFormat, format,
        [&](const SharedTextFormat& known) { return known == format || *known == *format; });
}

// The table keeps a whole ShapeItem, kind included, so that unpack() can copy the entry as the
// item's content.
int PagePacker::shapeStyle(const ShapeItem& shape)
{
    return indexOf(m_shapeStyles, m_lastShapeStyle, shape,
        [&](const ShapeItem& style) { return style.kind == shape.kind && style.hasSameStyle(shape); });
}

// Compares cacheKeys, not pixels: equal pictures held in separate QImages take an entry each,
// unless ImageTable has made them one beforehand.
int PagePacker::image(const QImage& image)
{
    // A logo printed on every page is one shared image.
    for (std::size_t i = 0; i < m_images.size(); ++i) {
        if (m_images[i].cacheKey() == image.cacheKey())
            return int(i);
    }
    m_images.push_back(image);
    return int(m_images.size() - 1);
}

QByteArray PagePacker::pack(const Page& page)
{
    QByteArray out;
    out.reserve(qsizetype(page.items.size()) * 20 + 16);
    putSigned(out, hundredths(page.sizeMillimetres.width()));
    putSigned(out, hundredths(page.sizeMillimetres.height()));
    putUnsigned(out, page.items.size());
    // The state both directions start from. A first item at top 0 gets SameTop and unpack()
    // agrees, while the style of -1 matches no index, so the first item always writes its own.
    qint64 left = 0, top = 0, width = 0, height = 0;
    int style = -1;
    for (const PageItem& item : page.items) {
        const qint64 itemLeft = hundredths(item.box.left());
        const qint64 itemTop = hundredths(item.box.top());
        const qint64 itemWidth = hundredths(item.box.width());
        const qint64 itemHeight = hundredths(item.box.height());
        int itemStyle = 0;
        quint8 extra = 0;
        const TextItem* text = item.asText();
        if (text)
            itemStyle = textFormat(text->format);
        else if (const ShapeItem* shape = item.asShape())
            itemStyle = shapeStyle(*shape);
        else if (const ImageItem* picture = item.asImage()) {
            itemStyle = image(picture->image);
            extra = quint8((picture->stretch ? 1 : 0) | (picture->keepAspectRatio ? 2 : 0));
        }
        // True while each character fits in one byte, so Latin-1 and not just ASCII: "ã" (0xE3)
        // takes one byte, while "€" (0x20AC) sends the whole text to UTF-8.
        bool ascii = true;
        if (text) {
            for (const QChar c : text->text) {
                if (c.unicode() >= 0x100) {
                    ascii = false;
                    break;
                }
            }
        }
        quint8 flags = quint8(item.content.index());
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
        // Positions are differences between rounded values, not rounded differences, so the error
        // does not add up along the page. A step of 5 mm is 500, folded to 1000, and takes two
        // bytes.
        putSigned(out, itemLeft - left);
        if (!(flags & SameTop))
            putSigned(out, itemTop - top);
        // Sizes are written whole, not as differences, and signed like the positions.
        if (!(flags & SameWidth))
            putSigned(out, itemWidth);
        if (!(flags & SameHeight))
            putSigned(out, itemHeight);
        if (!(flags & SameStyle))
            putUnsigned(out, quint64(itemStyle));
        if (item.asImage())
            out.append(char(extra));
        if (text) {
            if (ascii) {
                putUnsigned(out, quint64(text->text.size()));
                for (const QChar c : text->text)
                    out.append(char(c.unicode()));
            } else {
                // The length counts UTF-8 bytes, not characters, since unpack() advances by it.
                const QByteArray utf8 = text->text.toUtf8();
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
    // The reserve is a guess of 20 bytes per item; packed pages are kept for long, so the spare
    // room is given back.
    out.squeeze();
    return out;
}

Page PagePacker::unpack(const QByteArray& bytes) const
{
    Page page;
    const char* data = bytes.constData();
    const char* end = data + bytes.size();
    // Width and height are read in statements of their own because C++ does not fix the order in
    // which the arguments of one call are evaluated.
    const double pageWidth = double(getSigned(data, end)) / 100.0;
    const double pageHeight = double(getSigned(data, end)) / 100.0;
    page.sizeMillimetres = QSizeF(pageWidth, pageHeight);
    const quint64 count = getUnsigned(data, end);
    page.items.reserve(std::size_t(count));
    qint64 left = 0, top = 0, width = 0, height = 0;
    // The number carries over between kinds, as it does in pack(): a shape with style 2 after a
    // text with format 2 has SameStyle set, and 2 is then looked up in the shape table.
    quint64 style = 0;
    for (quint64 i = 0; i < count && data < end; ++i) {
        const quint8 flags = quint8(*data++);
        PageItem item;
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
        switch (flags & KindMask) {
        case TextKind: {
            TextItem text;
            text.format = m_textFormats[std::size_t(style)];
            const qsizetype length = qsizetype(getUnsigned(data, end));
            if (flags & WideText)
                text.text = QString::fromUtf8(data, length);
            else
                text.text = QString::fromLatin1(data, length);
            data += length;
            item.content = std::move(text);
            break;
        }
        case ShapeKind:
            item.content = m_shapeStyles[std::size_t(style)];
            break;
        default: {
            ImageItem image;
            image.image = m_images[std::size_t(style)];
            // Bit 0 is stretch and bit 1 keepAspectRatio: 3 means both.
            const quint8 extra = quint8(*data++);
            image.stretch = extra & 1;
            image.keepAspectRatio = extra & 2;
            item.content = std::move(image);
            break;
        }
        }
        page.items.push_back(std::move(item));
    }
    return page;
}

} // namespace report
