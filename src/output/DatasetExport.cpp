#include "output/DatasetExport.h"

#include "backend/date_time.h"
#include "db/field.h"
#include "db/query.h"
#include "output/XlsWorkbook.h"

#include <QDateTime>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace output {

namespace {

bool holdsNumber(const db::Field& field)
{
    switch (field.DataType()) {
    case db::FieldType::Float:
    case db::FieldType::Integer:
        return true;
    case db::FieldType::Unknown:
        // A column the server did not type: every number arrives as a double.
        return field.AsVariant().typeId() == QMetaType::Double;
    default:
        return false;
    }
}

// Columns are as wide as their longest text plus a margin, within reason.
constexpr double minimumColumnWidth = 8;
constexpr double maximumColumnWidth = 60;
constexpr double columnMargin = 2;

double widthFor(qsizetype length)
{
    return std::clamp(double(length) + columnMargin, minimumColumnWidth, maximumColumnWidth);
}

void writeSheet(XlsWorksheet& sheet, db::Query& query)
{
    const int columns = query.FieldCount();
    std::vector<qsizetype> lengths(std::size_t(columns), 0);
    for (int column = 0; column < columns; ++column) {
        const QString& name = query.Fields(column).FieldName();
        sheet.setAsString(column, 0, name);
        lengths[std::size_t(column)] = name.size();
    }
    int row = 1;
    for (query.First(); !query.Eof(); query.Next(), ++row)
        for (int column = 0; column < columns; ++column) {
            const db::Field& field = query.Fields(column);
            writeFieldCell(sheet, column, row, field);
            lengths[std::size_t(column)] = std::max(lengths[std::size_t(column)], field.AsString().size());
        }
    for (int column = 0; column < columns; ++column)
        sheet.setColumnWidth(column, widthFor(lengths[std::size_t(column)]));
    sheet.setFrozenRows(1);
    if (columns > 0)
        sheet.setAutoFilter({ 0, 0, row - 1, columns - 1 });
}

// JSON text of the values the datasets and parameters hold.

QByteArray jsonString(const QString& text)
{
    QByteArray json;
    json.reserve(text.size() + 2);
    json += '"';
    for (const char character : text.toUtf8()) {
        switch (character) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(character) < 0x20)
                json += QByteArrayLiteral("\\u00")
                    + QByteArray::number(int(character), 16).rightJustified(2, '0');
            else
                json += character;
        }
    }
    json += '"';
    return json;
}

QByteArray jsonNumber(double value)
{
    if (!std::isfinite(value))
        return QByteArrayLiteral("null");
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

QByteArray jsonDate(double days)
{
    const QDateTime moment = backend::fromDayNumber(days);
    const QTime time = moment.time();
    const bool midnight = time.hour() == 0 && time.minute() == 0 && time.second() == 0;
    return jsonString(
        moment.toString(midnight ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
}

QByteArray jsonValue(const db::Field& field)
{
    if (field.IsNull())
        return QByteArrayLiteral("null");
    if (holdsNumber(field))
        return jsonNumber(field.AsFloat());
    if (field.DataType() == db::FieldType::Date)
        return jsonDate(field.AsDateTime());
    if (field.DataType() == db::FieldType::Blob)
        return jsonString(QString::fromLatin1(field.AsBytes().toBase64()));
    return jsonString(field.AsString());
}

QByteArray jsonValue(const QVariant& value)
{
    if (value.isNull())
        return QByteArrayLiteral("null");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return jsonNumber(value.toDouble());
    case QMetaType::QDate:
        return jsonDate(backend::toDayNumber(value.toDate()));
    case QMetaType::QDateTime:
        return jsonDate(backend::toDayNumber(value.toDateTime()));
    default:
        return jsonString(value.toString());
    }
}

QByteArray jsonRow(const db::Query& query)
{
    QByteArray row = "{";
    for (int column = 0; column < query.FieldCount(); ++column) {
        const db::Field& field = query.Fields(column);
        if (column > 0)
            row += ", ";
        row += jsonString(field.FieldName()) + ": " + jsonValue(field);
    }
    return row + '}';
}

bool failed(QString* errorString, const QSaveFile& file)
{
    if (errorString)
        *errorString = QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
    return false;
}

} // namespace

void writeFieldCell(XlsWorksheet& sheet, int column, int row, const db::Field& field)
{
    if (field.IsNull())
        return;
    if (field.DataType() == db::FieldType::Integer) {
        sheet.setAsInteger(column, row, field.AsInteger());
        return;
    }
    if (holdsNumber(field)) {
        sheet.setAsFloat(column, row, field.AsFloat());
        return;
    }
    if (field.DataType() == db::FieldType::Date) {
        sheet.setAsDateTime(column, row, field.AsDateTime());
        return;
    }
    sheet.setAsString(column, row, field.AsString());
}

bool writeDatasetWorkbook(
    const std::vector<NamedDataset>& datasets, const QString& fileName, QString* errorString)
{
    XlsWorkbook workbook;
    for (std::size_t index = 0; index < datasets.size(); ++index) {
        const NamedDataset& dataset = datasets[index];
        XlsWorksheet& sheet = index == 0 ? workbook[0] : workbook.Add(dataset.name);
        if (index == 0)
            sheet.setName(XlsWorkbook::validSheetName(dataset.name, {}));
        writeSheet(sheet, *dataset.query);
    }
    workbook.setFilename(fileName);
    return workbook.Write(errorString);
}

bool writeDatasetJson(const DatasetRun& run, const QString& fileName, QString* errorString)
{
    QSaveFile file(fileName);
    // Unbuffered, with every write checked: a buffered file drops what is left of a write the
    // disk took only part of (a full disk, a size limit) without a word, and commits the rest.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(errorString, file);
    QByteArray pending;
    bool ok = true;
    const auto writePending = [&] {
        for (qsizetype done = 0; ok && done < pending.size();) {
            const qint64 written = file.write(pending.constData() + done, pending.size() - done);
            ok = written > 0;
            done += written;
        }
        pending.clear();
    };
    const auto write = [&](const QByteArray& text) {
        pending += text;
        if (pending.size() >= 1 << 16)
            writePending();
    };

    QByteArray head = "{\n  \"style\": " + jsonString(run.style) + ",\n  \"parameters\": {";
    for (std::size_t index = 0; index < run.parameters.size(); ++index) {
        const auto& [name, value] = run.parameters[index];
        head += (index > 0 ? ", " : "") + jsonString(name) + ": " + jsonValue(value);
    }
    head += "},\n  \"datasets\": {";
    write(head);
    for (std::size_t index = 0; ok && index < run.datasets.size(); ++index) {
        db::Query& query = *run.datasets[index].query;
        write((index > 0 ? ",\n    " : "\n    ") + jsonString(run.datasets[index].name) + ": [");
        bool firstRow = true;
        for (query.First(); ok && !query.Eof(); query.Next(), firstRow = false)
            write((firstRow ? "\n      " : ",\n      ") + jsonRow(query));
        write(firstRow ? "]" : "\n    ]");
    }
    write(run.datasets.empty() ? "}\n}\n" : "\n  }\n}\n");
    writePending();
    // Uncommitted, the file is discarded: nothing replaces the target.
    if (!ok || !file.commit())
        return failed(errorString, file);
    return true;
}

} // namespace output
