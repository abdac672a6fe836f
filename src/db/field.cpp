/*
 * Converts one column's value between what the dataset stores and the type a caller asks for.
 * Getters fetch the current record's cell through cell(), which resolves column() first, and then
 * go by the kind of the cell, since a declared type need not match what the server delivered.
 * Setters go by the field's type instead and hand the converted value to the dataset's
 * setBufferValue, often by way of one another, so a change in setAsString or setAsFloat reaches
 * the other setters too.
 */
#include "db/field.h"

#include "backend/date_time.h"
#include "db/error.h"
#include "db/query.h"
#include "db/record_store.h"
#include "db/value_text.h"

#include <cmath>
#include <limits>

namespace db {

QString displayTextOf(FieldType type, const CellView& cell)
{
    // The cell's kind decides; the field type matters only for numbers, where it tells a date from
    // a plain number. Text in a date field is shown as it stands.
    switch (cell.kind) {
    case CellView::Kind::Null:
        return QString();
    case CellView::Kind::Number:
        return type == FieldType::Date ? dateTimeToString(cell.number) : floatToString(cell.number);
    case CellView::Kind::Text:
        return cell.text.toString();
    case CellView::Kind::Blob:
        return QString::fromUtf8(cell.blob);
    }
    return QString();
}

Field::Field(
    Query& dataSet, int index, const QString& name, FieldType type, const QString& displayLabel, int size)
    : m_dataSet(dataSet)
    , m_index(index)
    , m_name(name)
    , m_type(type)
    , m_displayLabel(displayLabel)
    , m_size(size)
{
}

int Field::column() const
{
    if (m_index >= 0)
        return m_index;
    // An index of -1 can mean a closed dataset or a missing column. checkActive() comes first to
    // report the former, which leaves "not found" for an open dataset.
    m_dataSet.checkActive();
    throw Error(describe() + QStringLiteral(" not found"));
}

CellView Field::cell() const
{
    return m_dataSet.currentCell(column());
}

QString Field::describe() const
{
    return m_dataSet.prefix() + QStringLiteral("Field '%1'").arg(m_name);
}

bool Field::IsNull() const
{
    return cell().isNull();
}

QString Field::AsString() const
{
    return displayTextOf(m_type, cell());
}

double Field::AsFloat() const
{
    const CellView value = cell();
    switch (value.kind) {
    case CellView::Kind::Null:
        return 0;
    case CellView::Kind::Number:
        return value.number;
    case CellView::Kind::Text: {
        // Text in a date field is tried as a date first, then as a plain number, so a day number
        // stored as text still reads.
        std::optional<double> number
            = m_type == FieldType::Date ? stringToDateTime(value.text) : stringToFloat(value.text);
        if (!number)
            number = stringToFloat(value.text);
        if (!number)
            throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(value.text));
        return *number;
    }
    case CellView::Kind::Blob:
        break;
    }
    throw Error(describe() + QStringLiteral(" holds a blob, not a number"));
}

int Field::AsInteger() const
{
    // Rounding comes before the range check: 2147483647.4 passes as 2147483647, while 2147483647.5
    // rounds to 2147483648 and is refused. The check must precede the cast, which is undefined for
    // a double outside int's range.
    const double value = std::nearbyint(AsFloat());
    if (value < double(std::numeric_limits<int>::min()) || value > double(std::numeric_limits<int>::max()))
        throw Error(
            QStringLiteral("%1: %2 is not a valid integer value").arg(describe(), floatToString(value)));
    return int(value);
}

double Field::AsDateTime() const
{
    const CellView value = cell();
    // Stricter than AsFloat: text that is no date raises an error even if it is a number. Numbers
    // and null take the AsFloat path below.
    if (value.kind == CellView::Kind::Text) {
        if (const std::optional<double> days = stringToDateTime(value.text))
            return *days;
        throw Error(QStringLiteral("'%1' is not a valid date and time").arg(value.text));
    }
    return AsFloat();
}

namespace {

QByteArray bytesOf(const CellView& value)
{
    switch (value.kind) {
    case CellView::Kind::Blob:
        return value.blob.toByteArray();
    case CellView::Kind::Text:
        return value.text.toUtf8();
    // Null and numbers both give an empty array.
    default:
        return QByteArray();
    }
}

} // namespace

QByteArray Field::AsBytes() const
{
    return bytesOf(cell());
}

QVariant Field::AsVariant() const
{
    const CellView value = cell();
    if (value.isNull())
        return QVariant();
    // The field's type picks the conversion, so text that does not fit it raises the getter's
    // error. A field of Unknown type falls through to the second switch, which returns the cell as
    // it is stored.
    switch (m_type) {
    case FieldType::String:
        return AsString();
    case FieldType::Float:
        return AsFloat();
    case FieldType::Integer:
        return AsInteger();
    case FieldType::Date:
        return backend::fromDayNumber(AsDateTime());
    case FieldType::Blob:
        return bytesOf(value);
    case FieldType::Unknown:
        break;
    }
    switch (value.kind) {
    case CellView::Kind::Number:
        return value.number;
    case CellView::Kind::Text:
        return value.text.toString();
    case CellView::Kind::Blob:
        return value.blob.toByteArray();
    case CellView::Kind::Null:
        break;
    }
    return QVariant();
}

void Field::setAsString(const QString& value)
{
    switch (m_type) {
    case FieldType::String:
    case FieldType::Unknown:
        // The limit counts UTF-16 units: with a size of 3, "ABCD" is stored as "ABC".
        m_dataSet.setBufferValue(column(), m_size > 0 ? value.left(m_size) : value);
        return;
    case FieldType::Float:
    case FieldType::Integer: {
        // Blank text makes a number or date field null, not 0, whereas a String field stores it as
        // given.
        if (value.trimmed().isEmpty()) {
            Clear();
            return;
        }
        const std::optional<double> number = stringToFloat(value);
        if (!number)
            throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(value));
        // Goes on through setAsFloat so that Integer fields round: text read as 2.5 is stored as
        // 2.
        setAsFloat(*number);
        return;
    }
    case FieldType::Date: {
        if (value.trimmed().isEmpty()) {
            Clear();
            return;
        }
        const std::optional<double> days = stringToDateTime(value);
        if (!days)
            throw Error(QStringLiteral("'%1' is not a valid date and time").arg(value));
        m_dataSet.setBufferValue(column(), *days);
        return;
    }
    case FieldType::Blob:
        m_dataSet.setBufferValue(column(), value.toUtf8());
        return;
    }
}

void Field::setAsFloat(double value)
{
    switch (m_type) {
    case FieldType::String:
        // Going through setAsString applies the field's size limit to the number's text as well.
        setAsString(floatToString(value));
        return;
    case FieldType::Integer:
        // The value stays a double but is made whole, halves going to the even neighbour: 3.5
        // becomes 4.
        m_dataSet.setBufferValue(column(), std::nearbyint(value));
        return;
    case FieldType::Blob:
        throw Error(describe() + QStringLiteral(" holds a blob, not a number"));
    default:
        // Float, Date and Unknown fields take the number unchanged.
        m_dataSet.setBufferValue(column(), value);
        return;
    }
}

void Field::setAsInteger(qint64 value)
{
    setAsFloat(double(value));
}

void Field::setAsDateTime(double days)
{
    // Without this branch setAsFloat would write the bare day number into a text field instead of
    // a readable date.
    if (m_type == FieldType::String) {
        setAsString(dateTimeToString(days));
        return;
    }
    setAsFloat(days);
}

void Field::setValue(const QVariant& value)
{
    if (value.isNull()) {
        Clear();
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::QString:
        setAsString(value.toString());
        return;
    case QMetaType::QDate:
        setAsDateTime(backend::toDayNumber(value.toDate()));
        return;
    case QMetaType::QDateTime:
        setAsDateTime(backend::toDayNumber(value.toDateTime()));
        return;
    case QMetaType::QByteArray:
        // Other field types take the bytes as UTF-8 text, which setAsString then parses or cuts
        // like any other text.
        if (m_type == FieldType::Blob || m_type == FieldType::Unknown)
            m_dataSet.setBufferValue(column(), value.toByteArray());
        else
            setAsString(QString::fromUtf8(value.toByteArray()));
        return;
    default:
        break;
    }
    bool ok = false;
    // Integers, booleans and other types that QVariant can turn into a double end up here.
    const double number = value.toDouble(&ok);
    if (!ok)
        throw Error(describe()
            + QStringLiteral(" cannot take a value of type %1")
                  .arg(QString::fromLatin1(value.metaType().name())));
    setAsFloat(number);
}

void Field::Clear()
{
    m_dataSet.setBufferValue(column(), std::monostate());
}

} // namespace db
