#pragma once

#include "report/page.h"

#include <QByteArray>
#include <QImage>

#include <vector>

namespace report {

// Packs laid-out pages into a few bytes per item, for documents that keep thousands of pages:
// boxes in hundredths of a millimetre as differences from the item before, text formats and
// shape styles as indexes into tables shared by all the pages of the packer.
class PagePacker {
public:
    QByteArray pack(const Page& page);
    Page unpack(const QByteArray& bytes) const;
    void clear();

private:
    int textFormat(const SharedTextFormat& format);
    int shapeStyle(const ShapeItem& shape);
    int image(const QImage& image);

    std::vector<SharedTextFormat> m_textFormats;
    std::vector<ShapeItem> m_shapeStyles; // the shape's kind is part of its style
    std::vector<QImage> m_images;
    int m_lastTextFormat = -1;
    int m_lastShapeStyle = -1;
};

} // namespace report
