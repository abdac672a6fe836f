/*
 * Embeds a TrueType font in a PDF, cut down to the glyphs used. While pages are produced,
 * assignCode() gives a glyph a one-byte code in one of several font resources and records its
 * width and character. At the end write() subsets the font and writes one descendant font, shared
 * by all the resources, with a pair of CMaps for each resource. It must therefore run after the
 * last assignCode(). Glyph ids stay the same throughout, which lets codes, widths and the font
 * program refer to each other without a translation table.
 */
#include "report/pdf_font.h"

#include "report/pdf_object_file.h"
#include "report/pdf_syntax.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <hb-subset.h>

#include <algorithm>
#include <map>
#include <memory>

namespace report::pdf {

namespace {

// The destroy function is part of the type, so the pointers need no stored deleter. Each gives
// back exactly one HarfBuzz reference.
template <typename T, void (*destroy)(T*)> struct HbDeleter {
    void operator()(T* object) const { destroy(object); }
};
using HbFace = std::unique_ptr<hb_face_t, HbDeleter<hb_face_t, hb_face_destroy>>;
using HbBlob = std::unique_ptr<hb_blob_t, HbDeleter<hb_blob_t, hb_blob_destroy>>;
using HbSubsetInput
    = std::unique_ptr<hb_subset_input_t, HbDeleter<hb_subset_input_t, hb_subset_input_destroy>>;

// The tables of a face, as HarfBuzz asks for them one by one: read from the font Qt loaded, and
// kept while the face lives, since the subsetter goes on reading a table after releasing it.
class FaceTables {
public:
    explicit FaceTables(const QRawFont& raw)
        : m_raw(raw)
    {
    }

    // The callback HarfBuzz calls with the user data given to the face. The caller takes over the
    // reference returned.
    static hb_blob_t* reference(hb_face_t*, hb_tag_t tag, void* tables)
    {
        return static_cast<FaceTables*>(tables)->reference(tag);
    }

private:
    hb_blob_t* reference(hb_tag_t tag)
    {
        // Tag 0 asks for the whole font file, which is not at hand when tables are read singly.
        if (tag == 0)
            return nullptr;
        auto found = m_blobs.find(tag);
        if (found == m_blobs.end()) {
            // The tag holds its four letters from the high byte down: 0x676c7966 is "glyf".
            const char name[5] = { char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0 };
            const QByteArray table = m_raw.fontTable(name);
            // The blob needs its own copy, as the byte array dies at the end of this block. A
            // missing table is kept as a null entry, so Qt is asked for it only once.
            HbBlob blob(table.isEmpty() ? nullptr
                                        : hb_blob_create(table.constData(), uint(table.size()),
                                            HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr));
            found = m_blobs.emplace(tag, std::move(blob)).first;
        }
        // HarfBuzz gets a reference of its own to release; the one in the map keeps the data
        // alive.
        return found->second ? hb_blob_reference(found->second.get()) : nullptr;
    }

    // Only a reference: the font must outlive this object.
    const QRawFont& m_raw;
    std::map<hb_tag_t, HbBlob> m_blobs;
};

// Font tables are big-endian. A table too short for the word reads as 0.
qint16 signedWordAt(const QByteArray& table, qsizetype offset)
{
    return offset + 2 <= table.size() ? qFromBigEndian<qint16>(table.constData() + offset) : 0;
}

// Keeps ASCII letters and digits, which need no escape in a PDF name: "Noto Sans" becomes
// "NotoSans". A name without such characters gives an empty token.
QByteArray nameToken(const QString& text)
{
    QByteArray name;
    for (const QChar c : text) {
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            name.append(char(c.unicode()));
    }
    return name;
}

void appendHex4(QByteArray& out, quint32 value)
{
    out.append('<');
    out.append(QByteArray::number(value, 16).rightJustified(4, '0'));
    out.append('>');
}

} // namespace

// Returns an empty array on failure, which write() turns into false. TABLES is declared before the
// face so that it is destroyed after it, as the face reads through it.
QByteArray subsetTrueType(const QRawFont& raw, const std::vector<quint32>& glyphs)
{
    FaceTables tables(raw);
    HbFace face(hb_face_create_for_tables(FaceTables::reference, &tables, nullptr));
    HbSubsetInput input(hb_subset_input_create_or_fail());
    if (!face || !input)
        return {};
    // This set and the one of dropped tables belong to the input and are not released here.
    hb_set_t* glyphSet = hb_subset_input_glyph_set(input.get());
    for (const quint32 glyph : glyphs)
        hb_set_add(glyphSet, glyph);
    // Glyph ids stay as the pages show them; hinting is of no use to a PDF reader.
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
    // The glyphs are placed already: the tables that shape text are of no use either.
    hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char* tag : { "GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern", "morx", "kerx", "feat",
             "hdmx", "VDMX", "LTSH", "gasp", "DSIG", "PCLT" })
        hb_set_add(dropped, hb_tag_from_string(tag, 4));
    HbFace subset(hb_subset_or_fail(face.get(), input.get()));
    if (!subset)
        return {};
    // Puts the subset together as one font file; the result is copied because the blob goes with
    // this function.
    HbBlob blob(hb_face_reference_blob(subset.get()));
    unsigned int length = 0;
    const char* data = hb_blob_get_data(blob.get(), &length);
    return QByteArray(data, qsizetype(length));
}

EmbeddedFont::EmbeddedFont(const QRawFont& raw, ObjectFile& file)
    : m_raw(raw)
    , m_file(file)
    , m_metrics([&] {
        // At a pixel size equal to the units per em, one pixel is one design unit, so advances
        // come out unscaled and assignCode() can divide them by unitsPerEm().
        QRawFont design = raw;
        design.setPixelSize(std::max(1.0, raw.unitsPerEm()));
        return design;
    }())
{
}

// Both tables are needed for TrueType outlines. Fonts with CFF outlines have neither and are
// refused.
bool EmbeddedFont::isEmbeddable(const QRawFont& raw)
{
    return raw.isValid() && !raw.fontTable("glyf").isEmpty() && !raw.fontTable("loca").isEmpty();
}

// Prefers the low byte of the glyph id, in the first resource where it is free. Glyph 321 prefers
// byte 65; if glyph 65 holds that everywhere, it takes the lowest free byte of the first resource
// with room. A resource is added only when all are full. Calling this again for a glyph would use
// up a second byte and replace its entry in m_codes.
EmbeddedFont::Code EmbeddedFont::assignCode(const GlyphMetrics::Glyph& glyph, char16_t character)
{
    const std::size_t preferred = glyph.id & 0xff;
    auto resource = std::find_if(m_resources.begin(), m_resources.end(),
        [&](const Resource& candidate) { return !candidate.used[preferred]; });
    std::size_t byte = preferred;
    if (resource == m_resources.end()) {
        resource = std::find_if(m_resources.begin(), m_resources.end(),
            [](const Resource& candidate) { return !candidate.used.all(); });
        if (resource != m_resources.end()) {
            byte = 0;
            // Ends within the 256 bytes, since the search above found a resource that is not full.
            while (resource->used[byte])
                ++byte;
        } else {
            Resource& added = m_resources.emplace_back();
            // The object number is reserved now so that pages can refer to the resource before
            // write() fills it in.
            added.object = m_file.reserve();
            resource = m_resources.end() - 1;
        }
    }
    resource->used[byte] = true;
    resource->glyphs[byte] = glyph.id;
    resource->characters[byte] = character;

    if (glyph.id >= m_codes.size()) {
        // A width of -1 marks a glyph without a code, which usedGlyphs() relies on. Both vectors
        // grow together, so testing the size of one is enough.
        m_widths.resize(std::size_t(glyph.id) + 1, -1);
        m_codes.resize(std::size_t(glyph.id) + 1);
    }
    // PDF widths are in thousandths of the em: an advance of 1024 in a font of 2048 units gives
    // 500.
    m_widths[glyph.id] = glyph.advance * 1000.0 / unitsPerEm();
    m_codes[glyph.id] = Code { resource->object, char(byte) };
    return m_codes[glyph.id];
}

// The ids come out in ascending order, which widths() needs to find runs of neighbours.
std::vector<quint32> EmbeddedFont::usedGlyphs() const
{
    std::vector<quint32> glyphs;
    for (quint32 glyph = 0; glyph < m_widths.size(); ++glyph) {
        if (m_widths[glyph] >= 0)
            glyphs.push_back(glyph);
    }
    return glyphs;
}

QByteArray EmbeddedFont::subsetTag() const
{
    // Six capitals that differ between the subsets of a file, derived from what each holds.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The object number tells apart two fonts of one file that use the same glyph ids.
    hash.addData(QByteArray::number(m_resources.empty() ? 0 : m_resources.front().object));
    // Without the comma, glyphs 1, 23 and 12, 3 would feed the hash the same digits.
    for (const quint32 glyph : usedGlyphs())
        hash.addData(QByteArray::number(glyph) + ',');
    const QByteArray digest = hash.result();
    QByteArray tag;
    // The cast keeps bytes above 127 from giving a negative remainder: 200 % 26 is 18, the letter
    // S.
    for (int i = 0; i < 6; ++i)
        tag.append(char('A' + quint8(digest.at(i)) % 26));
    return tag;
}

// Neighbouring glyphs share one list behind the id of the first. Glyphs 3, 4 and 9 with widths
// 500, 600 and 250 give "[ 3 [500 600] 9 [250] ]".
QByteArray EmbeddedFont::widths() const
{
    QByteArray out = "[";
    quint32 next = 0;
    bool open = false;
    for (const quint32 glyph : usedGlyphs()) {
        if (!open || glyph != next) {
            if (open)
                out += ']';
            out += ' ' + QByteArray::number(glyph) + " [";
            open = true;
        } else {
            out += ' ';
        }
        appendNumber(out, m_widths[glyph]);
        next = glyph + 1;
    }
    if (open)
        out += ']';
    out += " ]";
    return out;
}

namespace {

// The head of a CMap resource named NAME, with one-byte codes, for SYSTEM_INFO's characters.
QByteArray cmapHead(const QByteArray& name, const QByteArray& systemInfo, int type)
{
    return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo " + systemInfo
        + " def\n/CMapName /" + name + " def\n/CMapType " + QByteArray::number(type)
        + " def\n1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
}

// The entries of a CMap, KEYWORD naming their kind ("cidchar", "bfchar"): a block holds at most
// a hundred of them.
QByteArray cmapEntries(const std::vector<QByteArray>& entries, const char* keyword)
{
    QByteArray out;
    // 250 entries make blocks of 100, 100 and 50; with no entries only the closing lines are
    // written.
    for (std::size_t first = 0; first < entries.size(); first += 100) {
        const std::size_t end = std::min(entries.size(), first + 100);
        out += QByteArray::number(qsizetype(end - first)) + " begin" + keyword + '\n';
        for (std::size_t i = first; i < end; ++i)
            out += entries[i] + '\n';
        out += QByteArray("end") + keyword + '\n';
    }
    // The two last "end" close the two dictionaries that cmapHead() opened, so the two functions
    // must be used as a pair.
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

QByteArray hexByte(std::size_t byte)
{
    return '<' + QByteArray::number(qulonglong(byte), 16).rightJustified(2, '0') + '>';
}

constexpr char identity[] = "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>";

} // namespace

// Maps codes to CIDs, which here are the glyph ids: byte 65 holding glyph 321 gives "<41> 321".
QByteArray EmbeddedFont::encoding(const Resource& resource, const QByteArray& name) const
{
    std::vector<QByteArray> entries;
    for (std::size_t byte = 0; byte < 256; ++byte) {
        if (resource.used[byte])
            entries.push_back(hexByte(byte) + ' ' + QByteArray::number(resource.glyphs[byte]));
    }
    return cmapHead(name, identity, 1) + cmapEntries(entries, "cidchar");
}

QByteArray EmbeddedFont::toUnicode(const Resource& resource) const
{
    std::vector<QByteArray> entries;
    for (std::size_t byte = 0; byte < 256; ++byte) {
        // A glyph recorded with character 0 gets no entry, so the map claims no text for it.
        if (resource.used[byte] && resource.characters[byte] != 0) {
            QByteArray entry = hexByte(byte) + ' ';
            // Byte 65 standing for U+00E9 gives "<41> <00e9>".
            appendHex4(entry, resource.characters[byte]);
            entries.push_back(entry);
        }
    }
    return cmapHead("Adobe-Identity-UCS", "<< /Registry (Adobe) /Ordering (UCS) /Supplement 0 >>", 2)
        + cmapEntries(entries, "bfchar");
}

QByteArray EmbeddedFont::descriptor(const QByteArray& name, int fontFile) const
{
    // Two scales lead to thousandths of the em: this one for Qt's metrics, in pixels at the font's
    // size, and perUnit for the head table, in design units. At 20 pixels an ascent of 18 becomes
    // 900.
    const double scale = 1000.0 / m_raw.pixelSize();
    const QByteArray head = m_raw.fontTable("head");
    const double perUnit = 1000.0 / std::max(1.0, m_raw.unitsPerEm());
    const QByteArray post = m_raw.fontTable("post");
    // The italic angle is a 16.16 fixed-point number at offset 4 of the post table; a missing or
    // short table counts as upright.
    const double italicAngle = post.size() >= 8 ? qFromBigEndian<qint32>(post.constData() + 4) / 65536.0 : 0;
    // Flag 4 marks the font as symbolic; 64 is added for italic, making 68.
    QByteArray out = "<< /Type /FontDescriptor /FontName /" + name + " /Flags "
        + (italicAngle != 0 ? "68" : "4") + " /FontBBox [";
    // The offsets of xMin, yMin, xMax and yMax in the head table, in the order FontBBox wants.
    for (const qsizetype offset : { 36, 38, 40, 42 }) {
        out += ' ';
        appendNumber(out, std::round(signedWordAt(head, offset) * perUnit));
    }
    out += " ] /ItalicAngle ";
    appendNumber(out, italicAngle);
    out += " /Ascent ";
    appendNumber(out, std::round(m_raw.ascent() * scale));
    out += " /Descent ";
    // Qt gives the descent as a positive distance below the baseline, PDF as a negative height.
    appendNumber(out, -std::round(m_raw.descent() * scale));
    out += " /CapHeight ";
    appendNumber(out, std::round(m_raw.capHeight() * scale));
    out += " /StemV 80 /FontFile2 " + QByteArray::number(fontFile) + " 0 R >>";
    return out;
}

// FILE must be the one that reserved the resources' object numbers. A font without codes has
// nothing to write and succeeds. If subsetting fails, false comes back before anything is written,
// with the reserved objects still unfilled.
bool EmbeddedFont::write(ObjectFile& file) const
{
    if (m_resources.empty())
        return true;
    const QByteArray program = subsetTrueType(m_raw, usedGlyphs());
    if (program.isEmpty())
        return false;
    const QByteArray name = subsetTag() + '+' + nameToken(m_raw.familyName()) + '-'
        + nameToken(m_raw.styleName().isEmpty() ? QStringLiteral("Regular") : m_raw.styleName());

    // The numbers are reserved first because the objects refer to each other.
    const int cidFont = file.reserve();
    const int descriptorObject = file.reserve();
    const int fontFile = file.reserve();
    // The identity map from CID to glyph holds only because the subset keeps the original glyph
    // ids.
    file.write(cidFont,
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name + " /CIDSystemInfo " + identity
            + " /FontDescriptor " + QByteArray::number(descriptorObject) + " 0 R /CIDToGIDMap /Identity /W "
            + widths() + " >>");
    file.write(descriptorObject, descriptor(name, fontFile));
    file.writeStream(fontFile, " /Length1 " + QByteArray::number(program.size()), program);
    for (std::size_t index = 0; index < m_resources.size(); ++index) {
        const Resource& resource = m_resources[index];
        // The six letters of the subset tag and the index give each resource's CMap its own name.
        const QByteArray cmapName = name.left(6) + "-Codes" + QByteArray::number(qulonglong(index));
        const int encodingMap = file.reserve();
        const int unicodeMap = file.reserve();
        // Fills the object that assignCode() reserved and that the codes it returned refer to.
        file.write(resource.object,
            "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding "
                + QByteArray::number(encodingMap) + " 0 R /DescendantFonts [" + QByteArray::number(cidFont)
                + " 0 R] /ToUnicode " + QByteArray::number(unicodeMap) + " 0 R >>");
        file.writeStream(encodingMap, " /Type /CMap /CMapName /" + cmapName + " /CIDSystemInfo " + identity,
            encoding(resource, cmapName));
        file.writeStream(unicodeMap, {}, toUnicode(resource));
    }
    // The writes above are not checked one by one; the state of the file answers for all of them.
    return file.ok();
}

} // namespace report::pdf
