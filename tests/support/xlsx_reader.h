#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace testsupport {

// A cell of a saved workbook as a spreadsheet program reads it.
struct XlsxCell {
    enum class Type { Number, Text, Boolean };
    Type type = Type::Text;
    QString text;
    double number = 0;
    // The number format of the cell's style: empty for the general format.
    QString numberFormat;

    bool isDate() const { return type == Type::Number && numberFormat.contains(QStringLiteral("yy")); }
};

struct XlsxSheet {
    QString name;
    // The worksheet's XML as stored.
    QString xml;
    // By reference ("A1").
    QMap<QString, XlsxCell> cells;
    // Widths of the columns that have one, by 0-based column.
    QMap<int, double> columnWidths;

    const XlsxCell* cell(const QString& reference) const
    {
        const auto found = cells.constFind(reference);
        return found == cells.constEnd() ? nullptr : &*found;
    }
};

// An xlsx file read back: its worksheets in order, with their cells.
struct XlsxWorkbook {
    bool ok = false;
    QString error;
    QList<XlsxSheet> sheets;
    // xl/workbook.xml as stored.
    QString workbookXml;

    QStringList sheetNames() const;
    const XlsxSheet* sheet(const QString& name) const;
};

XlsxWorkbook readXlsx(const QString& fileName);

} // namespace testsupport
