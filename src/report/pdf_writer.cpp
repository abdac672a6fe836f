/*
 * Turns report pages into PDF objects as they arrive. addPage() translates a page's items into a
 * content stream, hands that stream to another thread to be compressed and keeps the page pending;
 * the next addPage() or finish() writes it, so compression overlaps the laying out of the
 * following page. Images go to the file when first met, while fonts only collect glyphs until
 * finish() writes them, followed by the page tree, catalog and information. A page with an item
 * this writer cannot express is refused before its own objects are numbered, and the caller must
 * then abandon the writer, as the fonts may already have recorded some of its glyphs.
 */
#include "report/pdf_writer.h"

#include "report/pdf_content.h"
#include "report/pdf_output.h"
#include "report/pdf_syntax.h"

#include <QPageLayout>
#include <QPen>

#include <algorithm>

namespace report {

namespace {

// An inch is 72 points and 25.4 mm, hence dotsPerMillimetre * 25.4 dots. At 10 dots per
// millimetre, for example, a dot would be 72 / 254, about 0.283 points.
constexpr double pointsPerDot = 72.0 / (PdfWriter::dotsPerMillimetre * 25.4);

// Shapes are drawn either fully or not at all; an alpha between, such as 128, makes addPage()
// refuse the page.
bool opaqueOrClear(const QColor& color)
{
    return color.alpha() == 0 || color.alpha() == 255;
}

// The size is left out of the key, so one embedded font serves a face at every size. Line feeds
// keep neighbouring parts from running together.
QString faceKey(const QRawFont& raw)
{
    return raw.familyName() + QLatin1Char('\n') + raw.styleName() + QLatin1Char('\n')
        + QString::number(raw.weight()) + QLatin1Char('\n') + QString::number(int(raw.style()));
}

void addOnce(std::vector<int>& list, int value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

QByteArray reference(int object)
{
    return QByteArray::number(object) + " 0 R";
}

} // namespace

PdfWriter::PdfWriter(QIODevice& device, const Information& information)
    : m_file(device)
    , m_information(information)
{
    // Reserved first because each page names it as its /Parent, though the page tree is written
    // only in finish(), when all the pages are known.
    m_pagesObject = m_file.reserve();
}

PdfWriter::~PdfWriter()
{
    // A page still pending here is not written; its compression is just waited for.
    if (m_pending)
        m_pending->content.wait();
}

void PdfWriter::writePending()
{
    if (!m_pending)
        return;
    // Blocks until the other thread has finished compressing the page.
    const QByteArray content = m_pending->content.get();
    // Even empty content deflates to a few bytes of zlib header and checksum, so an empty result
    // can only mean failure. addPage() or finish() reports it after this call.
    if (content.isEmpty())
        m_error = QStringLiteral("A page cannot be compressed");
    m_file.writeDeflatedStream(m_pending->contentObject, {}, content);
    m_file.write(m_pending->pageObject, m_pending->dictionary);
    m_pending.reset();
}

const PdfWriter::TextFace& PdfWriter::textFace(const SharedTextFormat& format)
{
    // The quick way: a format seen before is found by its address. Otherwise the known faces are
    // searched, and only a new one reaches fontOfFace().
    const auto known = m_faceByFormat.constFind(format.get());
    if (known != m_faceByFormat.constEnd())
        return m_textFaces[*known];
    // Pages read back from storage bring formats of their own: the addresses are not kept for
    // ever.
    if (m_formats.size() >= 4096) {
        // Both go together, as the map's keys are addresses of the formats held in the list.
        // m_textFaces stays, so a format that comes back finds its face by the search below and
        // nothing is embedded twice.
        m_formats.clear();
        m_faceByFormat.clear();
    }
    std::size_t face = 0;
    while (face < m_textFaces.size() && !m_textFaces[face].design.sameFace(format->font))
        ++face;
    if (face == m_textFaces.size()) {
        TextFace added { format->font, m_runs.face(format) };
        // A face without a valid raw font gets no embedded font, and addText() then refuses its
        // text.
        if (added.face.raw.isValid())
            added.embedded = fontOfFace(added.face.raw);
        m_textFaces.push_back(std::move(added));
    }
    // Holding the format keeps its address taken: if it were freed, another format could appear
    // there and be given the wrong face.
    m_formats.push_back(format);
    m_faceByFormat.insert(format.get(), face);
    return m_textFaces[face];
}

pdf::EmbeddedFont* PdfWriter::fontOfFace(const QRawFont& raw)
{
    const QString key = faceKey(raw);
    auto found = m_fontByFace.constFind(key);
    if (found == m_fontByFace.constEnd()) {
        // -1 is stored for a face that cannot be embedded, so the question is asked once per face.
        int index = -1;
        if (pdf::EmbeddedFont::isEmbeddable(raw)) {
            m_fonts.push_back(std::make_unique<pdf::EmbeddedFont>(raw, m_file));
            index = int(m_fonts.size()) - 1;
        }
        found = m_fontByFace.insert(key, index);
    }
    // The fonts are held by pointer, so the address kept in a TextFace survives the growth of
    // m_fonts.
    return *found < 0 ? nullptr : m_fonts[std::size_t(*found)].get();
}

bool PdfWriter::addText(
    const TextItem& text, const QRectF& box, pdf::PageContent& content, PageResources& resources)
{
    if (text.font().color.alpha() != 255)
        return false;
    const TextFace& face = textFace(text.format);
    if (!face.embedded)
        return false;
    // The glyphs the font maps the characters to, kerned as Qt kerns them: the run TextRuns
    // gives Qt's device, without building one. Advances in design units.
    pdf::EmbeddedFont& font = *face.embedded;
    // Converts design units to thousandths of the em: with 2048 units per em, a kerning of -100
    // becomes about -48.8.
    const double thousandths = 1000.0 / font.unitsPerEm();
    m_codes.clear();
    m_codeFonts.clear();
    m_kerning.clear();
    double width = 0;
    char16_t previous = 0;
    for (const QChar c : text.text) {
        // The loop maps one character to one glyph, which does not hold for characters that need
        // shaping.
        if (TextRuns::needsShaping(c))
            return false;
        const GlyphMetrics::Glyph& glyph = font.metrics().glyph(c.unicode());
        // Glyph 0 is the face's missing-glyph sign; the page is refused rather than shown with it.
        if (glyph.id == 0)
            return false;
        // Entry i of m_kerning is the space after glyph i, known once glyph i + 1 is met. For "AV"
        // the loop adds one entry, at the V.
        if (!m_codes.empty()) {
            const float kerning = font.metrics().kerning(previous, c.unicode());
            m_kerning.push_back(float(kerning * thousandths));
            width += kerning;
        }
        const pdf::EmbeddedFont::Code code = font.codeOf(glyph, c.unicode());
        m_codes.push_back(code.byte);
        m_codeFonts.push_back(code.font);
        width += glyph.advance;
        previous = c.unicode();
    }
    // The last glyph has nothing after it; this zero makes m_kerning as long as m_codes, which the
    // spans below rely on.
    m_kerning.push_back(0);
    const double size = face.face.raw.pixelSize();
    // From design units to dots: 1024 units of a 2048-unit em at a pixel size of 40 make 20 dots.
    width *= size / font.unitsPerEm();
    const double dots = dotsPerMillimetre;
    const QPointF origin
        = TextRuns::origin(QRectF(box.x() * dots, box.y() * dots, box.width() * dots, box.height() * dots),
            text.alignment(), width, face.face);
    // One piece for each font resource the codes fall in: mostly one.
    for (std::size_t first = 0, end = 1; first < m_codes.size(); first = end++) {
        // Extends the piece while the font resource stays the same. Resources 5, 5, 7 give the
        // pieces 0 to 1 and 2 alone.
        while (end < m_codes.size() && m_codeFonts[end] == m_codeFonts[first])
            ++end;
        const QByteArrayView codes(m_codes.data() + first, qsizetype(end - first));
        const std::span<const float> kerning(m_kerning.data() + first, end - first);
        addOnce(resources.fonts, m_codeFonts[first]);
        // Only the first piece is given the origin and colour. A later one continues from it and
        // needs the kerning across the seam, which is the entry of the glyph before it.
        if (first == 0)
            content.showGlyphs(m_codeFonts[first], size, origin, codes, kerning, text.font().color);
        else
            content.continueGlyphs(m_codeFonts[first], size, m_kerning[first - 1], codes, kerning);
    }
    if (text.font().underline) {
        // At least one dot thick, so that a small font's underline does not vanish; the flat cap
        // ends it exactly at the text's width.
        QPen pen(text.font().color, std::max(face.face.raw.lineThickness(), 1.0));
        pen.setCapStyle(Qt::FlatCap);
        const double y = origin.y() + face.face.raw.underlinePosition();
        content.line(QPointF(origin.x(), y), QPointF(origin.x() + width, y), pen);
    }
    return true;
}

int PdfWriter::image(const QImage& image)
{
    // The key is the same for copies sharing their pixels, so a logo repeated on many pages is
    // written once.
    auto found = m_imageObjects.constFind(image.cacheKey());
    if (found != m_imageObjects.constEnd())
        return *found;
    const bool alpha = image.hasAlphaChannel();
    const QImage pixels = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const int width = pixels.width();
    const int height = pixels.height();
    QByteArray colour;
    QByteArray opacity;
    colour.reserve(qsizetype(width) * height * 3);
    bool translucent = false;
    for (int y = 0; y < height; ++y) {
        const uchar* line = pixels.constScanLine(y);
        if (!alpha) {
            // Rows are copied one by one because QImage pads them to four bytes: a row 5 pixels
            // wide has 15 bytes of colour in 16.
            colour.append(reinterpret_cast<const char*>(line), qsizetype(width) * 3);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            // PDF keeps opacity in an image of its own, so each RGBA pixel is split into three
            // colour bytes and one opacity byte.
            colour.append(reinterpret_cast<const char*>(line + x * 4), 3);
            opacity.append(char(line[x * 4 + 3]));
            translucent = translucent || line[x * 4 + 3] != 255;
        }
    }
    const QByteArray size = " /Width " + QByteArray::number(width) + " /Height " + QByteArray::number(height)
        + " /BitsPerComponent 8";
    const int object = m_file.reserve();
    QByteArray entries = " /Type /XObject /Subtype /Image" + size + " /ColorSpace /DeviceRGB";
    // An alpha channel that is 255 throughout needs no mask, and the opacity gathered is dropped.
    if (translucent) {
        const int mask = m_file.reserve();
        m_file.writeStream(
            mask, " /Type /XObject /Subtype /Image" + size + " /ColorSpace /DeviceGray", opacity);
        entries += " /SMask " + reference(mask);
    }
    m_file.writeStream(object, entries, colour);
    m_imageObjects.insert(image.cacheKey(), object);
    return object;
}

QByteArray PdfWriter::resourceDictionary(const PageResources& resources) const
{
    QByteArray out = "<< /ProcSet [/PDF /Text /ImageB /ImageC]";
    if (!resources.fonts.empty()) {
        out += " /Font <<";
        // A font or image is named after its object number, as in "/F12 12 0 R", so names cannot
        // clash and match those used in the content.
        for (const int font : resources.fonts)
            out += " /F" + QByteArray::number(font) + ' ' + reference(font);
        out += " >>";
    }
    if (!resources.images.empty()) {
        out += " /XObject <<";
        for (const int image : resources.images)
            out += " /Im" + QByteArray::number(image) + ' ' + reference(image);
        out += " >>";
    }
    out += " >>";
    return out;
}

PdfWriter::Result PdfWriter::addPage(const Page& page)
{
    // Qt's page sizes are whole points; the same sizes keep the two devices' pages alike.
    const QRectF paper = pageLayoutFor(page.sizeMillimetres).fullRectPoints();
    pdf::PageContent content(paper.height(), pointsPerDot);
    PageResources resources;
    const double dots = dotsPerMillimetre;
    for (const PageItem& item : page.items) {
        if (const TextItem* text = item.asText()) {
            if (!text->text.isEmpty() && !addText(*text, item.box, content, resources))
                return Result::Refused;
        } else if (const ShapeItem* shape = item.asShape()) {
            if (!opaqueOrClear(shape->penColor) || !opaqueOrClear(shape->brushColor))
                return Result::Refused;
            const QRectF r(
                item.box.x() * dots, item.box.y() * dots, item.box.width() * dots, item.box.height() * dots);
            const QPen pen = shapePen(*shape, dots);
            switch (shape->kind) {
            case ShapeItem::Kind::Line:
                content.line(r.topLeft(), r.bottomRight(), pen);
                break;
            case ShapeItem::Kind::Rectangle:
                content.rectangle(r, pen, shape->brushColor);
                break;
            case ShapeItem::Kind::Ellipse:
                // An ellipse is a rounded rectangle whose corner radii are half its sides.
                content.roundedRectangle(r, r.width() / 2, r.height() / 2, pen, shape->brushColor);
                break;
            case ShapeItem::Kind::RoundedRectangle: {
                // An eighth of the shorter side: 80 by 40 dots gives a radius of 5.
                const double radius = std::min(r.width(), r.height()) / 8;
                content.roundedRectangle(r, radius, radius, pen, shape->brushColor);
                break;
            }
            }
        } else if (const ImageItem* picture = item.asImage()) {
            if (picture->image.isNull())
                continue;
            const ImagePlacement placement = placeImage(*picture, item.box, dots);
            const int object = image(picture->image);
            addOnce(resources.images, object);
            content.image(
                "Im" + QByteArray::number(object), placement.target, placement.clip, placement.clipped);
        }
    }
    // The previous page is written only now, having been compressed while this one was laid out.
    // It must leave m_pending before the new page takes its place, so at most one page waits.
    writePending();
    const int contentObject = m_file.reserve();
    const int pageObject = m_file.reserve();
    QByteArray dictionary = "<< /Type /Page /Parent " + reference(m_pagesObject) + " /MediaBox [0 0 ";
    pdf::appendNumber(dictionary, paper.width());
    dictionary += ' ';
    pdf::appendNumber(dictionary, paper.height());
    dictionary
        += "] /Resources " + resourceDictionary(resources) + " /Contents " + reference(contentObject) + " >>";
    // The task owns its content and touches nothing of the writer. std::launch::async starts it at
    // once; a deferred task would run only inside get().
    m_pending = PendingPage { contentObject, pageObject, dictionary,
        std::async(std::launch::async, [data = content.take()] { return pdf::deflate(data); }) };
    m_pages.push_back(pageObject);
    // A compression failure seen here belongs to the page before; this page's own shows at the
    // next call.
    return m_file.ok() && m_error.isEmpty() ? Result::Written : Result::Failed;
}

bool PdfWriter::finish()
{
    writePending();
    if (!m_error.isEmpty())
        return false;
    // Fonts come after the last page, when the glyphs they must contain are all known.
    for (const auto& embedded : m_fonts) {
        if (!embedded->write(m_file)) {
            // A device error is already held by m_file; only a failure of the font itself needs a
            // message here.
            if (m_file.ok())
                m_error = QStringLiteral("A font cannot be subset");
            return false;
        }
    }
    QByteArray kids = "<< /Type /Pages /Kids [";
    for (const int page : m_pages)
        kids += reference(page) + ' ';
    // The tree is flat, with every page directly under the root, so /Count is simply the number of
    // kids, listed in page order.
    kids += "] /Count " + QByteArray::number(qsizetype(m_pages.size())) + " >>";
    m_file.write(m_pagesObject, kids);
    const int catalog = m_file.reserve();
    m_file.write(catalog, "<< /Type /Catalog /Pages " + reference(m_pagesObject) + " >>");
    const int info = m_file.reserve();
    QByteArray information = "<< /Title ";
    pdf::appendTextString(information, m_information.title);
    information += " /Creator ";
    pdf::appendTextString(information, m_information.creator);
    information += " /Producer ";
    pdf::appendTextString(information, m_information.creator);
    const QByteArray date = pdf::dateString(m_information.created);
    // The date has only ASCII letters, digits, signs and apostrophes, so it can stand in
    // parentheses unescaped.
    information += " /CreationDate (" + date + ") /ModDate (" + date + ") >>";
    m_file.write(info, information);
    // Comes last, since each reserved object must have been written by now or the table cannot be
    // made.
    return m_file.finish(catalog, info);
}

} // namespace report
