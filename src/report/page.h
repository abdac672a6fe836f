#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

class QPainter;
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

// One thing drawn on a laid-out page. Boxes are in millimetres from the page's top-left corner.
// Text is laid out once (line breaks fixed by the engine), so a text item is one line that every
// device draws at the same place, aligned inside its box.
struct PageItem {
    enum class Kind { Text, Line, Rectangle, Ellipse, RoundedRectangle, Image };
    Kind kind = Kind::Text;
    QRectF box;
    // Text
    QString text;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    // Lines and shapes: a line runs from the box's top-left to its bottom-right corner.
    QColor penColor = Qt::black;
    double penWidth = 0.26; // millimetres
    Qt::PenStyle penStyle = Qt::SolidLine;
    QColor brushColor = Qt::transparent;
    // Image
    QImage image;
    bool stretch = true;
    bool keepAspectRatio = false;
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
