#pragma once

#include "report/page.h"

#include <QByteArray>
#include <QImage>

#include <vector>

namespace report {

// Packs laid-out pages into a few bytes per item, for documents that keep thousands of pages:
// boxes in hundredths of a millimetre as differences from the item before, text styles and
// shape styles as indexes into tables shared by all the pages of the packer.
class PagePacker {
public:
    QByteArray pack(const Page& page);
    Page unpack(const QByteArray& bytes) const;
    void clear();

private:
    struct TextStyle {
        FontSpec font;
        Qt::Alignment alignment;
    };
    struct ShapeStyle {
        QColor pen;
        double penWidth;
        Qt::PenStyle penStyle;
        QColor brush;
    };
    int textStyle(const PageItem& item);
    int shapeStyle(const PageItem& item);
    int image(const PageItem& item);

    std::vector<TextStyle> m_textStyles;
    std::vector<ShapeStyle> m_shapeStyles;
    std::vector<QImage> m_images;
    int m_lastTextStyle = -1;
    int m_lastShapeStyle = -1;
};

} // namespace report
