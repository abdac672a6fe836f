/*
 * Builds a workbook in memory and saves it in one pass. Each sheet keeps only the cells that were
 * set, in a map sorted by row and then column, so that walking the map already gives the writing
 * order. Add() picks names that do not clash with the sheets present, and Write() feeds the sheets
 * in turn to a single XlsxStream, whose commit() decides whether the save succeeded.
 */
#include "output/XlsWorkbook.h"

namespace output {

XlsWorksheet::XlsWorksheet(const QString& name)
    : m_name(name)
{
}

void XlsWorksheet::Clear()
{
    m_cells.clear();
    m_columnWidths.clear();
    m_frozenRows = 0;
    m_autoFilter.reset();
}

void XlsWorksheet::setAsString(int column, int row, const QString& text)
{
    // An empty text is no cell at all in a workbook.
    if (text.isEmpty()) {
        // Erasing, and not just skipping, keeps an earlier value at this position from surviving.
        m_cells.erase({ row, column });
        return;
    }
    m_cells[{ row, column }] = XlsCell { XlsCell::Kind::Text, text, 0 };
}

void XlsWorksheet::setAsFloat(int column, int row, double value)
{
    m_cells[{ row, column }] = XlsCell { XlsCell::Kind::Number, {}, value };
}

void XlsWorksheet::setAsInteger(int column, int row, qint64 value)
{
    // Numbers are held as double, so integers beyond 2^53 may be rounded: 9007199254740993 is
    // stored as 9007199254740992.
    setAsFloat(column, row, double(value));
}

void XlsWorksheet::setAsDateTime(int column, int row, double days)
{
    m_cells[{ row, column }] = XlsCell { XlsCell::Kind::DateTime, {}, days };
}

void XlsWorksheet::setCell(int column, int row, const XlsCell& cell)
{
    // Text goes through setAsString so that an empty text removes the cell here too.
    if (cell.kind == XlsCell::Kind::Text)
        setAsString(column, row, cell.text);
    else
        m_cells[{ row, column }] = cell;
}

const XlsCell* XlsWorksheet::cell(int column, int row) const
{
    // The key is row first, the reverse of the parameter order. The pointer stays good while other
    // cells are added, until this cell is erased or the sheet cleared.
    const auto found = m_cells.find({ row, column });
    return found == m_cells.end() ? nullptr : &found->second;
}

std::optional<double> XlsWorksheet::columnWidth(int column) const
{
    const auto found = m_columnWidths.find(column);
    if (found == m_columnWidths.end())
        return std::nullopt;
    return found->second;
}

namespace {

QString defaultSheetName(int number)
{
    return QStringLiteral("Sheet%1").arg(number);
}

bool containsName(const QStringList& names, const QString& name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

// NAME cut to LENGTH characters without splitting a surrogate pair.
QString cut(const QString& name, int length)
{
    if (name.size() <= length)
        return name;
    // The character at length - 1 would be the last one kept; if it opens a pair, it is dropped
    // along with its other half.
    if (name.at(length - 1).isHighSurrogate())
        --length;
    return name.left(length);
}

// SHEET's settings, then its cells row by row, as the stream takes them.
void writeSheet(XlsxStream& stream, const XlsWorksheet& sheet)
{
    // Nothing is returned on failure here; Write() takes the outcome from commit().
    if (!stream.addSheet(sheet.Name()))
        return;
    stream.freezeRows(sheet.frozenRows());
    for (const auto& [column, width] : sheet.columnWidths())
        stream.setColumnWidth(column, width);
    if (const auto& range = sheet.autoFilter())
        stream.setAutoFilter(*range);
    for (const auto& [position, cell] : sheet.cells())
        if (!stream.write(position.first, position.second, cell))
            return;
}

} // namespace

XlsWorkbook::XlsWorkbook()
{
    m_sheets.push_back(std::make_unique<XlsWorksheet>(defaultSheetName(1)));
}

XlsWorkbook::~XlsWorkbook() = default;

XlsWorksheet& XlsWorkbook::Add()
{
    const QStringList taken = sheetNames();
    // Counting starts after the number of sheets: with "Sheet1" and "Sheet3" present it tries 3,
    // finds it taken and settles on "Sheet4".
    int number = Count() + 1;
    while (containsName(taken, defaultSheetName(number)))
        ++number;
    // Sheets live behind unique_ptr, so references handed out earlier stay valid when the vector
    // grows.
    return *m_sheets.emplace_back(std::make_unique<XlsWorksheet>(defaultSheetName(number)));
}

XlsWorksheet& XlsWorkbook::Add(const QString& name)
{
    return *m_sheets.emplace_back(std::make_unique<XlsWorksheet>(validSheetName(name, sheetNames())));
}

QStringList XlsWorkbook::sheetNames() const
{
    QStringList names;
    for (const auto& sheet : m_sheets)
        names << sheet->Name();
    return names;
}

QString XlsWorkbook::validSheetName(const QString& name, const QStringList& taken)
{
    static const QString refused = QStringLiteral("[]:*?/\\");
    QString valid = name;
    for (QChar& character : valid)
        if (refused.contains(character))
            character = u'_';
    while (valid.startsWith(u'\''))
        valid.remove(0, 1);
    // The cut comes before the trailing apostrophes are removed, because it can itself leave one
    // at the end.
    valid = cut(valid, maximumSheetNameLength);
    while (valid.endsWith(u'\''))
        valid.chop(1);
    // Reached for an empty name or one made up of apostrophes alone.
    if (valid.isEmpty())
        valid = QStringLiteral("Sheet");
    QString unique = valid;
    for (int number = 2; containsName(taken, unique); ++number) {
        const QString suffix = QStringLiteral("~%1").arg(number);
        // Cuts from valid each time, so suffixes do not pile up. A taken name of 31 characters
        // keeps 29 and gets "~2"; from "~10" on it keeps 28.
        unique = cut(valid, maximumSheetNameLength - int(suffix.size())) + suffix;
    }
    return unique;
}

bool XlsWorkbook::Write(QString* errorString) const
{
    XlsxStream stream(m_fileName);
    for (const auto& sheet : m_sheets)
        writeSheet(stream, *sheet);
    if (stream.commit())
        return true;
    if (errorString)
        *errorString = stream.errorString();
    return false;
}

} // namespace output
