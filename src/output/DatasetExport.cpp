#include "output/DatasetExport.h"

#include "backend/date_time.h"
#include "db/field.h"
#include "db/query.h"
#include "output/XlsWorkbook.h"
#include "output/XlsxStream.h"

#include <QDateTime>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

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

// FIELD on its current record as a typed cell: numbers as numbers, dates as date-times, text and
// anything else as its display text; nothing for a null.
std::optional<XlsCell> typedCell(const db::Field& field)
{
    if (field.IsNull())
        return std::nullopt;
    if (field.DataType() == db::FieldType::Integer)
        return XlsCell { XlsCell::Kind::Number, {}, double(field.AsInteger()) };
    if (holdsNumber(field))
        return XlsCell { XlsCell::Kind::Number, {}, field.AsFloat() };
    if (field.DataType() == db::FieldType::Date)
        return XlsCell { XlsCell::Kind::DateTime, {}, field.AsDateTime() };
    return XlsCell { XlsCell::Kind::Text, field.AsString(), 0 };
}

// The length of the display text of a number (db::floatToString: up to 15 significant digits, in
// the exponent form where %g takes it), without building that text. A sixteen-digit whole number
// ending in 5 may come out a digit shorter than that text, which rounds such ties up.
qsizetype numberTextLength(double value)
{
    if (value == 0)
        return 1;
    std::array<char, 32> digits;
    const auto written
        = std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general, 15);
    return qsizetype(written.ptr - digits.data());
}

// The length of CELL's text as its field shows it (see db::Field::AsString).
qsizetype displayLength(const XlsCell& cell)
{
    switch (cell.kind) {
    case XlsCell::Kind::Text:
        return cell.text.size();
    case XlsCell::Kind::Number:
        return numberTextLength(cell.number);
    case XlsCell::Kind::DateTime:
        // "dd/MM/yyyy", with " HH:mm:ss" after it when there is a time of day.
        return backend::hasTimeOfDay(cell.number) ? 19 : 10;
    }
    return 0;
}

// Columns are as wide as their longest text plus a margin, within reason.
constexpr double minimumColumnWidth = 8;
constexpr double maximumColumnWidth = 60;
constexpr double columnMargin = 2;

double widthFor(qsizetype length)
{
    return std::clamp(double(length) + columnMargin, minimumColumnWidth, maximumColumnWidth);
}

// QUERY on a worksheet of NAME, row by row: the header of field names, frozen and filtered, then
// the records. Columns are sized once every row is written, which the workbook allows.
void writeSheet(XlsxStream& workbook, const QString& name, db::Query& query)
{
    if (!workbook.addSheet(name))
        return;
    workbook.freezeRows(1);
    const int columns = query.FieldCount();
    std::vector<const db::Field*> fields;
    std::vector<qsizetype> lengths;
    for (int column = 0; column < columns; ++column) {
        fields.push_back(&query.Fields(column));
        lengths.push_back(fields.back()->FieldName().size());
        workbook.writeText(0, column, fields.back()->FieldName());
    }
    int row = 1;
    for (query.First(); !query.Eof() && workbook.ok(); query.Next(), ++row)
        for (int column = 0; column < columns; ++column)
            if (const std::optional<XlsCell> cell = typedCell(*fields[std::size_t(column)])) {
                workbook.write(row, column, *cell);
                qsizetype& length = lengths[std::size_t(column)];
                length = std::max(length, displayLength(*cell));
            }
    for (int column = 0; column < columns; ++column)
        workbook.setColumnWidth(column, widthFor(lengths[std::size_t(column)]));
    if (columns > 0)
        workbook.setAutoFilter({ 0, 0, row - 1, columns - 1 });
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
    if (const std::optional<XlsCell> cell = typedCell(field))
        sheet.setCell(column, row, *cell);
}

bool writeDatasetWorkbook(
    const std::vector<NamedDataset>& datasets, const QString& fileName, QString* errorString)
{
    XlsxStream workbook(fileName);
    QStringList names;
    for (const NamedDataset& dataset : datasets) {
        names << XlsWorkbook::validSheetName(dataset.name, names);
        writeSheet(workbook, names.last(), *dataset.query);
    }
    if (workbook.commit())
        return true;
    if (errorString)
        *errorString = workbook.errorString();
    return false;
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
