#pragma once

#include "output/XlsxStream.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace output {

// A worksheet held in memory: cells by column and row (both from 0), column widths, frozen top
// rows and an auto-filter range.
class XlsWorksheet {
public:
    explicit XlsWorksheet(const QString& name);

    const QString& Name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    // Drops every cell, width, frozen row and filter; the name stays.
    void Clear();

    void setAsString(int column, int row, const QString& text);
    void setAsFloat(int column, int row, double value);
    void setAsInteger(int column, int row, qint64 value);
    // Saved with the date format, and with the time when DAYS has a time of day.
    void setAsDateTime(int column, int row, double days);
    // By CELL's kind, as the setters above.
    void setCell(int column, int row, const XlsCell& cell);
    // Null where nothing was written.
    const XlsCell* cell(int column, int row) const;
    const std::map<std::pair<int, int>, XlsCell>& cells() const { return m_cells; }

    // In the spreadsheet's character units.
    void setColumnWidth(int column, double width) { m_columnWidths[column] = width; }
    std::optional<double> columnWidth(int column) const;
    const std::map<int, double>& columnWidths() const { return m_columnWidths; }
    // The top ROWS rows stay in view while the rest scroll.
    void setFrozenRows(int rows) { m_frozenRows = rows; }
    int frozenRows() const { return m_frozenRows; }

    using Range = XlsRange;
    void setAutoFilter(const Range& range) { m_autoFilter = range; }
    const std::optional<Range>& autoFilter() const { return m_autoFilter; }

private:
    QString m_name;
    // Keyed by row, then column: the order in which a sheet is written.
    std::map<std::pair<int, int>, XlsCell> m_cells;
    std::map<int, double> m_columnWidths;
    int m_frozenRows = 0;
    std::optional<Range> m_autoFilter;
};

// The spreadsheet writer: a workbook built in memory and saved as an xlsx file. It starts with
// one empty worksheet of the default name ("Sheet1").
//
// Write() saves through XlsxStream: the file is complete and checked before it replaces the
// target, and a failed save leaves whatever file was there as it was.
class XlsWorkbook {
public:
    // Worksheet names are limited to this many characters.
    static constexpr int maximumSheetNameLength = 31;

    XlsWorkbook();
    ~XlsWorkbook();
    XlsWorkbook(const XlsWorkbook&) = delete;
    XlsWorkbook& operator=(const XlsWorkbook&) = delete;

    int Count() const { return int(m_sheets.size()); }
    XlsWorksheet& operator[](int index) { return *m_sheets.at(std::size_t(index)); }
    const XlsWorksheet& operator[](int index) const { return *m_sheets.at(std::size_t(index)); }
    // Appends an empty worksheet with the first free default name ("Sheet2", "Sheet3", ...).
    XlsWorksheet& Add();
    // Appends an empty worksheet of NAME, made valid and unique by validSheetName().
    XlsWorksheet& Add(const QString& name);
    QStringList sheetNames() const;

    const QString& Filename() const { return m_fileName; }
    void setFilename(const QString& fileName) { m_fileName = fileName; }

    // Saves to Filename(). False when it could not be written; ERROR_STRING then says why.
    bool Write(QString* errorString = nullptr) const;

    // NAME as a worksheet may be named: characters a workbook refuses become "_", apostrophes
    // leave its ends, it is cut to the maximum length, and a number is added when TAKEN already
    // holds it (compared without regard to case).
    static QString validSheetName(const QString& name, const QStringList& taken);

private:
    std::vector<std::unique_ptr<XlsWorksheet>> m_sheets;
    QString m_fileName;
};

} // namespace output
