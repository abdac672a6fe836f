/*
 * Reads an xlsx file back into sheets and cells by unpacking the zip archive in memory and
 * scanning its XML parts. readXlsx first loads what the sheets refer to by id or index
 * (relationships, shared strings, number formats), then reads the sheets in workbook order. The
 * archive code throws when the structure does not hold, and readXlsx turns that into the
 * workbook's error text.
 */
#include "xlsx_reader.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zlib.h>

#include <stdexcept>

namespace testsupport {

namespace {

// The members of a zip archive, by name, inflated.
class ZipArchive {
public:
    explicit ZipArchive(QByteArray data)
        : m_data(std::move(data))
    {
        // The end record takes at least 22 bytes and a comment may follow it, so its signature is
        // sought backwards from the last place where it fits. Shorter data starts below zero and
        // is rejected at once.
        qsizetype end = m_data.size() - 22;
        while (end >= 0 && number(end, 4) != 0x06054b50)
            --end;
        if (end < 0)
            throw std::runtime_error("no zip directory");
        const int entries = int(number(end + 10, 2));
        qsizetype at = qsizetype(number(end + 16, 4));
        for (int entry = 0; entry < entries; ++entry) {
            if (number(at, 4) != 0x02014b50)
                throw std::runtime_error("bad zip directory entry");
            const auto nameLength = qsizetype(number(at + 28, 2));
            const QString name = QString::fromUtf8(m_data.mid(at + 46, nameLength));
            // Sizes come from the central directory because a local header may leave them at zero
            // when the archive was written as a stream.
            m_members.insert(name,
                Member { int(number(at + 10, 2)), qsizetype(number(at + 20, 4)),
                    qsizetype(number(at + 24, 4)), qsizetype(number(at + 42, 4)) });
            // The fixed part of an entry is 46 bytes, followed by name, extra field and comment. A
            // 12-byte name with neither of the others moves on by 58.
            at += 46 + nameLength + qsizetype(number(at + 30, 2)) + qsizetype(number(at + 32, 2));
        }
    }

    bool contains(const QString& name) const { return m_members.contains(name); }

    QByteArray read(const QString& name) const
    {
        const auto found = m_members.constFind(name);
        if (found == m_members.constEnd())
            throw std::runtime_error("no zip member " + name.toStdString());
        const Member& member = *found;
        // The local header repeats the name and has an extra field that may differ in length from
        // the directory's, so its own lengths are used. A header at 0 with a 19-byte name and no
        // extra field puts the data at 49.
        const qsizetype data = member.localHeader + 30 + qsizetype(number(member.localHeader + 26, 2))
            + qsizetype(number(member.localHeader + 28, 2));
        const QByteArray packed = m_data.mid(data, member.packedSize);
        if (member.method == 0)
            return packed;
        QByteArray plain(member.size, Qt::Uninitialized);
        z_stream stream {};
        // Negative window bits make zlib expect raw deflate data, as zip members hold it, without
        // the zlib header and checksum.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            throw std::runtime_error("inflateInit2 failed");
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
        stream.avail_in = uInt(packed.size());
        stream.next_out = reinterpret_cast<Bytef*>(plain.data());
        stream.avail_out = uInt(plain.size());
        // One call is enough because the output buffer already has the full size the directory
        // gives. Any result but the end of the stream counts as failure.
        const int result = inflate(&stream, Z_FINISH);
        inflateEnd(&stream);
        if (result != Z_STREAM_END)
            throw std::runtime_error("cannot inflate " + name.toStdString());
        return plain;
    }

private:
    struct Member {
        int method;
        qsizetype packedSize;
        qsizetype size;
        qsizetype localHeader;
    };

    quint32 number(qsizetype at, int bytes) const
    {
        // Every field of the zip structure is read through here, so a cut-off archive throws
        // instead of being read past its end.
        if (at < 0 || at + bytes > m_data.size())
            throw std::runtime_error("zip structure out of bounds");
        quint32 value = 0;
        // Zip numbers are little-endian, so the last byte goes in first: the bytes 50 4b 01 02
        // give 0x02014b50.
        for (int byte = bytes - 1; byte >= 0; --byte)
            value = value << 8 | quint8(m_data.at(at + byte));
        return value;
    }

    QByteArray m_data;
    QHash<QString, Member> m_members;
};

// Every element named NAME (inside an element named WITHIN, when given), with its attributes and
// its text, in order.
struct Element {
    QXmlStreamAttributes attributes;
    QString text;
};

// Reading an element's text moves the reader to its end tag, so an element of the same name nested
// in it is not listed separately; its text joins the outer one.
QList<Element> elements(const QByteArray& xml, const QString& name, const QString& within = {})
{
    QList<Element> found;
    QXmlStreamReader reader(xml);
    bool inside = within.isEmpty();
    while (!reader.atEnd()) {
        reader.readNext();
        // Runs for both tags of WITHIN: the start tag sets the flag and the end tag clears it.
        if (!within.isEmpty() && reader.name() == within)
            inside = reader.isStartElement();
        if (inside && reader.isStartElement() && reader.name() == name) {
            Element element { reader.attributes(), {} };
            element.text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            found << element;
        }
    }
    return found;
}

QStringList sharedStrings(const ZipArchive& zip)
{
    QStringList strings;
    // The part is optional: a workbook without shared texts may lack it, and an empty list is then
    // right.
    if (!zip.contains(QStringLiteral("xl/sharedStrings.xml")))
        return strings;
    // One entry per si element keeps the positions that cells refer to. A text split into
    // formatted runs, "Ab" and "c", becomes "Abc".
    for (const Element& item :
        elements(zip.read(QStringLiteral("xl/sharedStrings.xml")), QStringLiteral("si")))
        strings << item.text;
    return strings;
}

// Number format code of each cell style, by style index.
QStringList styleFormats(const ZipArchive& zip)
{
    const QByteArray styles = zip.read(QStringLiteral("xl/styles.xml"));
    QHash<QString, QString> codes;
    for (const Element& format : elements(styles, QStringLiteral("numFmt")))
        codes.insert(format.attributes.value(QStringLiteral("numFmtId")).toString(),
            format.attributes.value(QStringLiteral("formatCode")).toString());
    // Cells refer to the styles of cellXfs, not to those of cellStyleXfs.
    QStringList formats;
    // An id without a numFmt element, such as that of a built-in format, gives an empty code but
    // still takes its place, so the later indexes stay right.
    for (const Element& style : elements(styles, QStringLiteral("xf"), QStringLiteral("cellXfs")))
        formats << codes.value(style.attributes.value(QStringLiteral("numFmtId")).toString());
    return formats;
}

// Expects sheet.xml to be filled, and adds column widths and cells to the same sheet.
void readCells(XlsxSheet& sheet, const QStringList& strings, const QStringList& formats)
{
    QXmlStreamReader reader(sheet.xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == u"col") {
            const QXmlStreamAttributes attributes = reader.attributes();
            // One col element covers a range counted from 1: min 2 and max 4 set columns 1, 2 and
            // 3 of the 0-based map.
            for (int column = attributes.value(QStringLiteral("min")).toInt();
                 column <= attributes.value(QStringLiteral("max")).toInt(); ++column)
                sheet.columnWidths.insert(column - 1, attributes.value(QStringLiteral("width")).toDouble());
            continue;
        }
        if (reader.name() != u"c")
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString reference = attributes.value(QStringLiteral("r")).toString();
        const QString type = attributes.value(QStringLiteral("t")).toString();
        // A cell without this attribute gets 0, the first style.
        const int style = attributes.value(QStringLiteral("s")).toInt();
        QString value;
        // Visits the direct children of the cell and stops at its end tag, so the outer loop goes
        // on with the next cell. Text nested deeper, as in an inline string, is included.
        while (reader.readNextStartElement())
            value += reader.readElementText(QXmlStreamReader::IncludeChildElements);
        XlsxCell cell;
        cell.numberFormat = formats.value(style);
        if (type == u"s") {
            // The value is an index here: 3 takes the fourth shared string. An index outside the
            // list gives an empty text.
            cell.text = strings.value(value.toInt());
        } else if (type == u"str" || type == u"inlineStr") {
            cell.text = value;
        } else if (type == u"b") {
            cell.type = XlsxCell::Type::Boolean;
            cell.text = value;
        } else {
            // Whatever has no type handled above lands here, including a cell with a style but no
            // value, which gets the number 0 and an empty text.
            cell.type = XlsxCell::Type::Number;
            cell.number = value.toDouble();
            cell.text = value;
        }
        sheet.cells.insert(reference, cell);
    }
}

} // namespace

QStringList XlsxWorkbook::sheetNames() const
{
    QStringList names;
    for (const XlsxSheet& sheet : sheets)
        names << sheet.name;
    return names;
}

// The pointer leads into the workbook's own list, so it holds only while the workbook lives and
// its sheets are not changed. It is null when no sheet has the name.
const XlsxSheet* XlsxWorkbook::sheet(const QString& name) const
{
    for (const XlsxSheet& sheet : sheets)
        if (sheet.name == name)
            return &sheet;
    return nullptr;
}

XlsxWorkbook readXlsx(const QString& fileName)
{
    XlsxWorkbook workbook;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        workbook.error = file.errorString();
        return workbook;
    }
    try {
        const ZipArchive zip(file.readAll());
        QHash<QString, QString> targets;
        for (const Element& relation :
            elements(zip.read(QStringLiteral("xl/_rels/workbook.xml.rels")), QStringLiteral("Relationship")))
            targets.insert(relation.attributes.value(QStringLiteral("Id")).toString(),
                relation.attributes.value(QStringLiteral("Target")).toString());
        const QStringList strings = sharedStrings(zip);
        const QStringList formats = styleFormats(zip);
        workbook.workbookXml = QString::fromUtf8(zip.read(QStringLiteral("xl/workbook.xml")));
        for (const Element& entry : elements(workbook.workbookXml.toUtf8(), QStringLiteral("sheet"))) {
            XlsxSheet sheet;
            sheet.name = entry.attributes.value(QStringLiteral("name")).toString();
            // The attribute is looked up by its qualified name, prefix included.
            const QString target = targets.value(entry.attributes.value(QStringLiteral("r:id")).toString());
            // Targets are taken relative to xl/: worksheets/sheet1.xml is read from
            // xl/worksheets/sheet1.xml. An id without a relationship leaves just "xl/", and the
            // read throws unless the archive has a member of that name.
            sheet.xml = QString::fromUtf8(zip.read(QStringLiteral("xl/") + target));
            readCells(sheet, strings, formats);
            workbook.sheets << sheet;
        }
        // Set only after the last sheet. After a failure, the sheets read before it are still in
        // the list, so callers must look at ok first.
        workbook.ok = true;
    } catch (const std::exception& failure) {
        workbook.error = QString::fromUtf8(failure.what());
    }
    return workbook;
}

} // namespace testsupport
