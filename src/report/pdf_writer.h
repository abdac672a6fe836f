#pragma once

#include "report/page.h"
#include "report/pdf_font.h"
#include "report/pdf_object_file.h"
#include "report/text_runs.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <future>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;

namespace report {

namespace pdf {
class PageContent;
}

// Writes laid-out pages straight to PDF, one page at a time as they come: text as runs of glyph
// ids in fonts embedded as TrueType subsets, rules, boxes and images, at the places QPainter
// would draw them. What it cannot write faithfully (text that needs shaping, fonts without
// TrueType outlines, translucent colours) addPage() refuses, so that the caller can take
// another way rather than produce a wrong file.
class PdfWriter {
public:
    struct Information {
        QString title;
        QString creator;
        QDateTime created = QDateTime::currentDateTime();
    };

    // Device dots of the content streams, as for Qt's PDF device at its usual resolution.
    static constexpr double dotsPerMillimetre = 1200 / 25.4;

    PdfWriter(QIODevice& device, const Information& information);
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;
    // Waits for the page being deflated, if any.
    ~PdfWriter();

    enum class Result { Written, Refused, Failed };
    // Writes PAGE; Refused, writing nothing, when the page holds what this writer cannot write;
    // Failed when the device fails (errorString() says why).
    Result addPage(const Page& page);
    // Writes the fonts, the page tree and the cross-reference table. At least one page must
    // have been added.
    bool finish();
    int pageCount() const { return int(m_pages.size()); }
    QString errorString() const { return m_error.isEmpty() ? m_file.errorString() : m_error; }

private:
    // A page whose content stream is being deflated on a worker thread while the next page is
    // laid out; it is written when that one comes, or at the end. One at a time, so that memory
    // stays flat.
    struct PendingPage {
        int contentObject = 0;
        int pageObject = 0;
        QByteArray dictionary;
        std::future<QByteArray> content;
    };
    void writePending();

    struct PageResources {
        std::vector<int> fonts;
        std::vector<int> images;
    };

    // The font text is drawn with, and its embedded face (null when it cannot be embedded).
    struct TextFace {
        FontSpec design;
        TextRuns::Face face;
        pdf::EmbeddedFont* embedded = nullptr;
    };
    const TextFace& textFace(const SharedTextFormat& format);
    // The embedded font of the face of RAW; null when it cannot be embedded.
    pdf::EmbeddedFont* fontOfFace(const QRawFont& raw);
    int image(const QImage& image);
    // False when the text needs what this writer lacks.
    bool addText(
        const TextItem& text, const QRectF& box, pdf::PageContent& content, PageResources& resources);
    QByteArray resourceDictionary(const PageResources& resources) const;

    pdf::ObjectFile m_file;
    Information m_information;
    TextRuns m_runs { dotsPerMillimetre };
    int m_pagesObject = 0;
    std::vector<int> m_pages;
    std::optional<PendingPage> m_pending;
    std::vector<std::unique_ptr<pdf::EmbeddedFont>> m_fonts;
    QHash<QString, int> m_fontByFace; // face -> index in m_fonts, or -1 when it cannot be embedded
    std::vector<TextFace> m_textFaces;
    // The formats met and their faces, by address: the pages of a report share a few formats.
    // Held, so that an address is never reused by another format while it is remembered.
    std::vector<SharedTextFormat> m_formats;
    QHash<const TextFormat*, std::size_t> m_faceByFormat;
    // The codes of the text being written, their font resources and their kerning, kept to
    // spare allocations.
    std::vector<char> m_codes;
    std::vector<int> m_codeFonts;
    std::vector<float> m_kerning;
    QHash<qint64, int> m_imageObjects; // cacheKey of an image -> its object
    QString m_error;
};

} // namespace report
