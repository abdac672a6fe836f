#pragma once

#include "output/XlsxStream.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <vector>

// The text of an xlsx package's parts: a worksheet's XML around its rows, and the parts that tie
// the worksheets together.
namespace output::xlsx {

// The cell styles of styles(), by index.
inline constexpr int dateStyle = 1;
inline constexpr int dateTimeStyle = 2;

// What a worksheet's part says besides its rows.
struct SheetSettings {
    QString name;
    int frozenRows = 0;
    std::map<int, double> widths;
    std::optional<XlsRange> filter;
};

void appendNumber(QByteArray& out, qint64 number);
// The shortest text that reads back as the same double.
void appendDouble(QByteArray& out, double value);
// "B3" for row 2, column 1.
void appendReference(QByteArray& out, int row, int column);
// TEXT (UTF-8) as XML character data, in attributes too. Characters XML cannot hold (the control
// characters but tab and line ends) are written as a spreadsheet escapes them, _xHHHH_.
void appendEscaped(QByteArray& out, const char* text, qsizetype size);

// The zip member of the worksheet at INDEX, from 0.
QByteArray sheetPartName(int index);
// What comes before a worksheet's rows (its view, with the frozen rows, and its column widths)
// and after them (its filter). SELECTED for the worksheet shown first.
QByteArray sheetHead(const SheetSettings& sheet, bool selected);
QByteArray sheetTail(const SheetSettings& sheet);

QByteArray contentTypes(int sheets);
QByteArray packageRelationships();
QByteArray workbookRelationships(int sheets);
// The worksheets in order, and the ranges their filters cover, which a spreadsheet keeps as
// hidden names.
QByteArray workbook(const std::vector<SheetSettings>& sheets);
// The general style, a date and a date with its time.
QByteArray styles();

} // namespace output::xlsx
