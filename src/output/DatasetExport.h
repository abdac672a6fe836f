#pragma once

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace db {
class Field;
class Query;
} // namespace db

namespace output {

class XlsWorksheet;

// A dataset of a report run under its component name ("Q_Abate").
struct NamedDataset {
    QString name;
    db::Query* query = nullptr;
};

// What a report run read: its style, the parameters it bound and its datasets, in order.
struct DatasetRun {
    QString style;
    std::vector<std::pair<QString, QVariant>> parameters;
    std::vector<NamedDataset> datasets;
};

// Writes FIELD on its current record into SHEET as a typed cell: numbers as numbers, dates as
// date-times, text and anything else as its display text; a null leaves the cell empty.
void writeFieldCell(XlsWorksheet& sheet, int column, int row, const db::Field& field);

// Each dataset (open) on a worksheet of its own, named after it: a header row of the field names,
// frozen and filtered, then one typed row per record, columns as wide as their contents. Moves
// each dataset past its last record. False when the file cannot be written (ERROR_STRING says
// why); a file already there is then left as it was.
bool writeDatasetWorkbook(
    const std::vector<NamedDataset>& datasets, const QString& fileName, QString* errorString = nullptr);

// RUN as JSON: {"style": ..., "parameters": {NAME: value}, "datasets": {NAME: [ROW, ...]}}, each
// row an object from field names to values in column order; numbers as numbers, null as null, dates
// "YYYY-MM-DD" with "THH:MM:SS" when the time is not midnight, rows in dataset order. Moves each
// dataset past its last record. Written whole or not at all, as writeDatasetWorkbook.
bool writeDatasetJson(const DatasetRun& run, const QString& fileName, QString* errorString = nullptr);

} // namespace output
