#pragma once

#include <QString>
#include <QStringView>

#include <memory>

namespace output {

// One cell of a worksheet as it will be saved.
struct XlsCell {
    enum class Kind { Text, Number, DateTime };
    Kind kind = Kind::Text;
    QString text;
    // Numbers; date-times as days since 30 December 1899, which is also how a workbook counts them.
    double number = 0;
};

// A block of cells of a worksheet, rows and columns counted from 0.
struct XlsRange {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
};

// An xlsx workbook written to its file while it is built, in constant memory: worksheets one after
// the other, each filled row by row, its rows compressed as they come into a temporary file
// beside the target and put into the workbook when the worksheet ends. Only the current row is
// held. A row, once left for a later one, cannot be written again. Column widths, frozen rows and
// the filter of the current worksheet may be set at any time before the next worksheet starts.
// Numbers are written in the fewest digits that read back as the same double.
//
// Every step is checked; after the first failure the others do nothing and commit() fails, with
// errorString() saying why. The workbook is built under another name beside the target, under
// the same limits, and commit() reads the finished file back and checks that it is whole before
// it renames it over the target. A workbook not committed is removed, and the target stays as it
// was.
class XlsxStream {
public:
    explicit XlsxStream(const QString& fileName);
    ~XlsxStream();
    XlsxStream(const XlsxStream&) = delete;
    XlsxStream& operator=(const XlsxStream&) = delete;

    // Starts a worksheet of NAME, which must be valid and unused (see XlsWorkbook::validSheetName).
    bool addSheet(const QString& name);

    // On the current worksheet. Cells of a row may come in any order; rows in increasing order.
    // An empty text writes no cell.
    bool writeText(int row, int column, QStringView text);
    bool writeNumber(int row, int column, double value);
    // DAYS since 30 December 1899, shown as a date, with the time when it has one.
    bool writeDateTime(int row, int column, double days);
    bool write(int row, int column, const XlsCell& cell);
    // In the spreadsheet's character units.
    bool setColumnWidth(int column, double width);
    // The top ROWS rows stay in view while the rest scroll.
    void freezeRows(int rows);
    bool setAutoFilter(const XlsRange& range);

    // Finishes the file, checks it and puts it in place of the target.
    bool commit();

    bool ok() const;
    // Names the file, then says what went wrong.
    const QString& errorString() const;

private:
    struct Private;
    std::unique_ptr<Private> const d;
};

} // namespace output
