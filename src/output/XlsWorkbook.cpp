#include "output/XlsWorkbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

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
    setAsFloat(column, row, double(value));
}

void XlsWorksheet::setAsDateTime(int column, int row, double days)
{
    m_cells[{ row, column }] = XlsCell { XlsCell::Kind::DateTime, {}, days };
}

const XlsCell* XlsWorksheet::cell(int column, int row) const
{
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
    if (name.at(length - 1).isHighSurrogate())
        --length;
    return name.left(length);
}

// One workbook being written by libxlsxwriter: the calls that can fail, each checked, and the
// workbook closed (and freed) exactly once.
class WorkbookWriter {
public:
    explicit WorkbookWriter(const QString& fileName)
        : m_workbook(workbook_new(QFile::encodeName(fileName).constData()))
    {
        if (!m_workbook) {
            m_error = QStringLiteral("cannot create the workbook");
            return;
        }
        m_date = workbook_add_format(m_workbook);
        m_dateTime = workbook_add_format(m_workbook);
        format_set_num_format(m_date, "dd/mm/yyyy");
        format_set_num_format(m_dateTime, "dd/mm/yyyy hh:mm:ss");
    }

    ~WorkbookWriter()
    {
        if (m_workbook)
            workbook_close(m_workbook);
    }

    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    bool addSheet(const XlsWorksheet& sheet)
    {
        if (!ok())
            return false;
        const QByteArray name = sheet.Name().toUtf8();
        if (!check(workbook_validate_sheet_name(m_workbook, name.constData()), sheet.Name()))
            return false;
        lxw_worksheet* worksheet = workbook_add_worksheet(m_workbook, name.constData());
        if (!worksheet) {
            m_error = QStringLiteral("cannot add the worksheet \"%1\"").arg(sheet.Name());
            return false;
        }
        for (const auto& [position, cell] : sheet.cells())
            if (!check(writeCell(worksheet, lxw_row_t(position.first), lxw_col_t(position.second), cell),
                    sheet.Name()))
                return false;
        for (const auto& [column, width] : sheet.columnWidths())
            if (!check(worksheet_set_column(worksheet, lxw_col_t(column), lxw_col_t(column), width, nullptr),
                    sheet.Name()))
                return false;
        if (sheet.frozenRows() > 0)
            worksheet_freeze_panes(worksheet, lxw_row_t(sheet.frozenRows()), 0);
        if (const auto& range = sheet.autoFilter())
            return check(
                worksheet_autofilter(worksheet, lxw_row_t(range->firstRow), lxw_col_t(range->firstColumn),
                    lxw_row_t(range->lastRow), lxw_col_t(range->lastColumn)),
                sheet.Name());
        return true;
    }

    // Writes the file.
    bool close()
    {
        if (!ok())
            return false;
        lxw_workbook* workbook = std::exchange(m_workbook, nullptr);
        return check(workbook_close(workbook), {});
    }

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

private:
    lxw_error writeCell(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t column, const XlsCell& cell)
    {
        switch (cell.kind) {
        case XlsCell::Kind::Text:
            return worksheet_write_string(worksheet, row, column, cell.text.toUtf8().constData(), nullptr);
        case XlsCell::Kind::Number:
            return worksheet_write_number(worksheet, row, column, cell.number, nullptr);
        case XlsCell::Kind::DateTime: {
            const bool withTime = cell.number != std::floor(cell.number);
            return worksheet_write_number(
                worksheet, row, column, cell.number, withTime ? m_dateTime : m_date);
        }
        }
        return LXW_NO_ERROR;
    }

    bool check(lxw_error result, const QString& sheet)
    {
        if (result == LXW_NO_ERROR)
            return true;
        const QString reason = QString::fromUtf8(lxw_strerror(result));
        m_error = sheet.isEmpty() ? reason : QStringLiteral("%1: %2").arg(sheet, reason);
        return false;
    }

    lxw_workbook* m_workbook = nullptr;
    lxw_format* m_date = nullptr;
    lxw_format* m_dateTime = nullptr;
    QString m_error;
};

bool fail(QString* errorString, const QString& fileName, const QString& reason)
{
    if (errorString)
        *errorString = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), reason);
    return false;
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
    int number = Count() + 1;
    while (containsName(taken, defaultSheetName(number)))
        ++number;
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
    valid = cut(valid, maximumSheetNameLength);
    while (valid.endsWith(u'\''))
        valid.chop(1);
    if (valid.isEmpty())
        valid = QStringLiteral("Sheet");
    QString unique = valid;
    for (int number = 2; containsName(taken, unique); ++number) {
        const QString suffix = QStringLiteral("~%1").arg(number);
        unique = cut(valid, maximumSheetNameLength - int(suffix.size())) + suffix;
    }
    return unique;
}

bool XlsWorkbook::Write(QString* errorString) const
{
    if (m_fileName.isEmpty())
        return fail(errorString, m_fileName, QStringLiteral("no file name"));
    const QFileInfo target(m_fileName);
    // Beside the target, so that the rename below stays on one file system and replaces it whole.
    QTemporaryFile temporary(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temporary.open())
        return fail(errorString, m_fileName, temporary.errorString());
    temporary.close();

    WorkbookWriter writer(temporary.fileName());
    for (const auto& sheet : m_sheets)
        if (!writer.addSheet(*sheet))
            break;
    if (!writer.close())
        return fail(errorString, m_fileName, writer.error());

    // The temporary file is private to its owner; the workbook gets the permissions of the file it
    // replaces, or those of a new file.
    temporary.setPermissions(target.exists()
            ? QFile::permissions(m_fileName)
            : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
            QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        return fail(errorString, m_fileName, QString::fromLocal8Bit(std::strerror(errno)));
    temporary.setAutoRemove(false);
    return true;
}

} // namespace output
