/*
 * Builds the XML of an xlsx package around its cells, and the small append helpers that the cell
 * writer shares. A worksheet comes in two halves: sheetHead ends by opening the row data and
 * sheetTail begins by closing it, so the rows belong between them. The parts fit together by
 * numbering: the sheet at index n has file number, sheet id and relationship id n + 1, and the
 * styles take the next relationship id. No state is kept, so contentTypes, workbookRelationships
 * and workbook must be given the same number of sheets.
 */
#include "output/XlsxParts.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace output::xlsx {

namespace {

const char* const xmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char* const mainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const relationshipNamespace
    = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The XML declaration and the opening tag of the spreadsheet document ELEMENT.
QByteArray documentStart(const char* element)
{
    return QByteArray(xmlDeclaration) + '<' + element + " xmlns=\"" + mainNamespace + "\" xmlns:r=\""
        + relationshipNamespace + "\">";
}

// "A" for column 0, "AA" for 26.
void appendColumnName(QByteArray& out, int column)
{
    // Base 26 without a zero digit, hence the minus one at each step; the letters come out last
    // first. Column 27 gives rest 28, so B, then rest 1, so A: "AB". A worksheet's last column,
    // 16383, is "XFD"; four letters hold any column below 475254.
    char letters[4];
    int count = 0;
    for (int rest = column + 1; rest > 0; rest = (rest - 1) / 26)
        letters[count++] = char('A' + (rest - 1) % 26);
    while (count > 0)
        out += letters[--count];
}

} // namespace

void appendNumber(QByteArray& out, qint64 number)
{
    // A qint64 takes at most 20 characters with its sign, so to_chars always has room. It writes
    // no terminating zero, so the length comes from the pointer it returns.
    std::array<char, 24> digits;
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    out.append(digits.data(), written.ptr - digits.data());
}

void appendDouble(QByteArray& out, double value)
{
    // Without a format or precision to_chars picks the shortest digits, with a point whatever the
    // locale. Infinity and NaN would come out as words; appendCell turns them away before this.
    std::array<char, 32> digits;
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), written.ptr - digits.data());
}

void appendReference(QByteArray& out, int row, int column)
{
    appendColumnName(out, column);
    appendNumber(out, row + 1);
}

void appendEscaped(QByteArray& out, const char* text, qsizetype size)
{
    for (qsizetype at = 0; at < size; ++at) {
        const char character = text[at];
        switch (character) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // Bytes of a multi-byte UTF-8 character are 0x80 or above and pass unchanged. Without
            // the cast they would be negative where char is signed, and so taken for control
            // characters.
            if (quint8(character) < 0x20 && character != '\t' && character != '\n' && character != '\r') {
                // Seven characters and the terminating zero fill this exactly: byte 0x01 becomes
                // _x0001_.
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "_x%04X_", unsigned(quint8(character)));
                out += escaped;
            } else {
                out += character;
            }
        }
    }
}

namespace {

void appendEscapedText(QByteArray& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    appendEscaped(out, utf8.constData(), utf8.size());
}

// Column WIDTH in characters as the file keeps it, with the padding a spreadsheet adds around the
// characters (in pixels of a 7-pixel digit, 5 of padding) and in 256ths.
double storedWidth(double width)
{
    constexpr double digit = 7;
    constexpr double padding = 5;
    if (width <= 0)
        return 0;
    // Width 10 is 70 pixels plus 5; 75 / 7 * 256 is 2742.86, cut to 2742 and stored as 10.7109375.
    // Below one character the padding shrinks with the width, so 0.5 is 6 pixels. Both formulas
    // give 12 pixels at width 1.
    const double pixels
        = width < 1 ? std::floor(width * (digit + padding) + 0.5) : std::floor(width * digit + 0.5) + padding;
    return std::floor(pixels / digit * 256.0) / 256.0;
}

// RANGE as "A1:C10", or "$A$1:$C$10" when ABSOLUTE. The corners are written as they stand, so the
// first must already be the upper left one, as XlsxStream::setAutoFilter makes it.
QByteArray rangeText(const XlsRange& range, bool absolute)
{
    QByteArray text;
    const auto corner = [&](int row, int column) {
        if (absolute)
            text += '$';
        appendColumnName(text, column);
        if (absolute)
            text += '$';
        appendNumber(text, row + 1);
    };
    corner(range.firstRow, range.firstColumn);
    text += ':';
    corner(range.lastRow, range.lastColumn);
    return text;
}

} // namespace

QByteArray sheetHead(const SheetSettings& sheet, bool selected)
{
    // The schema fixes the order of a worksheet's elements: views, format, columns, rows, then the
    // filter and the margins of the tail. An element added to either half has to keep to it.
    QByteArray head = documentStart("worksheet");
    head += "<sheetViews><sheetView workbookViewId=\"0\"";
    if (selected)
        head += " tabSelected=\"1\"";
    if (sheet.frozenRows > 0) {
        head += "><pane ySplit=\"";
        // The count of frozen rows is also the index, from 0, of the first row below them: with 1
        // row frozen the scrolling pane starts at A2.
        appendNumber(head, sheet.frozenRows);
        head += "\" topLeftCell=\"";
        appendReference(head, sheet.frozenRows, 0);
        head += "\" activePane=\"bottomLeft\" state=\"frozen\"/><selection pane=\"bottomLeft\"/></sheetView>";
    } else {
        head += "/>";
    }
    head += "</sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
    // The schema wants at least one column inside cols, so it is left out when no width is set.
    // The map yields the columns in increasing order.
    if (!sheet.widths.empty()) {
        head += "<cols>";
        for (const auto& [column, width] : sheet.widths) {
            head += "<col min=\"";
            appendNumber(head, column + 1);
            head += "\" max=\"";
            appendNumber(head, column + 1);
            head += "\" width=\"";
            appendDouble(head, storedWidth(width));
            head += "\" customWidth=\"1\"/>";
        }
        head += "</cols>";
    }
    head += "<sheetData>";
    return head;
}

QByteArray sheetTail(const SheetSettings& sheet)
{
    QByteArray tail = "</sheetData>";
    if (sheet.filter) {
        tail += "<autoFilter ref=\"";
        tail += rangeText(*sheet.filter, false);
        tail += "\"/>";
    }
    tail += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
            "footer=\"0.3\"/>"
            "</worksheet>";
    return tail;
}

// Index 0 gives xl/worksheets/sheet1.xml. contentTypes and workbookRelationships build on this
// name, and the latter cuts off its first three characters, so the xl/ in front must stay.
QByteArray sheetPartName(int index)
{
    QByteArray name = "xl/worksheets/sheet";
    appendNumber(name, index + 1);
    return name + ".xml";
}

QByteArray contentTypes(int sheets)
{
    QByteArray xml = xmlDeclaration;
    xml += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" "
           "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/xl/workbook.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
           "<Override PartName=\"/xl/styles.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    // Without its override a worksheet would fall under the xml default, plain application/xml.
    // Part names begin with a slash here, unlike the zip members.
    for (int sheet = 0; sheet < sheets; ++sheet) {
        xml += "<Override PartName=\"/" + sheetPartName(sheet)
            + "\" "
              "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    }
    return xml + "</Types>";
}

QByteArray packageRelationships()
{
    return QByteArray(xmlDeclaration)
        + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
          "Target=\"xl/workbook.xml\"/></Relationships>";
}

QByteArray workbookRelationships(int sheets)
{
    QByteArray xml = xmlDeclaration;
    xml += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (int sheet = 0; sheet < sheets; ++sheet) {
        // workbook() writes the same ids in its r:id attributes; the two must stay in step.
        xml += "<Relationship Id=\"rId";
        appendNumber(xml, sheet + 1);
        // Relative to the workbook's folder, xl/.
        xml += "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
               "Target=\""
            + sheetPartName(sheet).sliced(3) + "\"/>";
    }
    // The number after the last sheet's, so that the ids stay distinct: rId4 for three sheets.
    xml += "<Relationship Id=\"rId";
    appendNumber(xml, sheets + 1);
    xml += "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
           "Target=\"styles.xml\"/></Relationships>";
    return xml;
}

QByteArray workbook(const std::vector<SheetSettings>& sheets)
{
    QByteArray xml = documentStart("workbook");
    xml += "<bookViews><workbookView/></bookViews><sheets>";
    for (std::size_t sheet = 0; sheet < sheets.size(); ++sheet) {
        xml += "<sheet name=\"";
        appendEscapedText(xml, sheets[sheet].name);
        xml += "\" sheetId=\"";
        appendNumber(xml, qint64(sheet) + 1);
        xml += "\" r:id=\"rId";
        appendNumber(xml, qint64(sheet) + 1);
        xml += "\"/>";
    }
    xml += "</sheets>";
    QByteArray names;
    for (std::size_t sheet = 0; sheet < sheets.size(); ++sheet) {
        if (!sheets[sheet].filter)
            continue;
        names += "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"";
        // Counted from 0, unlike the sheet and relationship ids above, which count from 1.
        appendNumber(names, qint64(sheet));
        names += "\" hidden=\"1\">";
        // An apostrophe inside a quoted sheet name is doubled, before the XML escaping. A sheet
        // It's filtered over A1:C10 gives 'It''s'!$A$1:$C$10.
        QString quoted = sheets[sheet].name;
        quoted.replace(u'\'', QStringLiteral("''"));
        appendEscapedText(names, QLatin1Char('\'') + quoted + QLatin1Char('\''));
        names += '!' + rangeText(*sheets[sheet].filter, true) + "</definedName>";
    }
    if (!names.isEmpty())
        xml += "<definedNames>" + names + "</definedNames>";
    return xml + "</workbook>";
}

QByteArray styles()
{
    // Cells refer to the entries of cellXfs by position: 0 is general, 1 the date (format 164) and
    // 2 the date with its time (165), which dateStyle and dateTimeStyle must match. Numbers below
    // 164 belong to built-in formats, and spreadsheets reserve the first two fills.
    return QByteArray(xmlDeclaration) + "<styleSheet xmlns=\"" + mainNamespace
        + "\"><numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
          "<numFmt numFmtId=\"165\" formatCode=\"dd/mm/yyyy hh:mm:ss\"/></numFmts>"
          "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
          "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
          "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
          "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
          "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
          "borderId=\"0\"/></cellStyleXfs>"
          "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
          "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
          "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
          "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
          "builtinId=\"0\"/></cellStyles>"
          "</styleSheet>";
}

} // namespace output::xlsx
