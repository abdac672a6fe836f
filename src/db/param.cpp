/*
 * Moves values into and out of m_value, the variant holding a statement parameter's value.
 * setValue chooses what to store from the QVariant's type, with dates becoming day numbers;
 * AsFloat and AsString convert from whichever alternative is held.
 */
#include "db/param.h"

#include "backend/date_time.h"
#include "db/error.h"
#include "db/value_text.h"

namespace db {

void Param::setAsDate(QDate date)
{
    setAsDateTime(backend::toDayNumber(date));
}

void Param::setValue(const QVariant& value)
{
    if (value.isNull()) {
        Clear();
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::QString:
        set(value.toString());
        return;
    case QMetaType::QDate:
        setAsDate(value.toDate());
        return;
    case QMetaType::QDateTime:
        setAsDateTime(backend::toDayNumber(value.toDateTime()));
        return;
    case QMetaType::QByteArray:
        set(value.toByteArray());
        return;
    default:
        break;
    }
    bool ok = false;
    // Integers and booleans arrive here too and are passed on as doubles, so an int 7 becomes 7.0.
    const double number = value.toDouble(&ok);
    if (!ok)
        throw Error(QStringLiteral("Parameter '%1': a value of type %2 cannot be bound")
                        .arg(m_name, QString::fromLatin1(value.metaType().name())));
    set(number);
}

double Param::AsFloat() const
{
    if (const double* number = std::get_if<double>(&m_value))
        return *number;
    if (const qint64* whole = std::get_if<qint64>(&m_value))
        return double(*whole);
    // Text that is no number reads as 0, unlike in Field::AsFloat, which raises an error. Null and
    // blobs give 0 below.
    if (const QString* text = std::get_if<QString>(&m_value))
        return stringToFloat(*text).value_or(0);
    return 0;
}

QString Param::AsString() const
{
    if (const QString* text = std::get_if<QString>(&m_value))
        return *text;
    if (std::holds_alternative<double>(m_value) || std::holds_alternative<qint64>(m_value))
        return floatToString(AsFloat());
    // Latin-1 maps each byte to one character, so no byte is lost.
    if (const QByteArray* blob = std::get_if<QByteArray>(&m_value))
        return QString::fromLatin1(*blob);
    return QString();
}

} // namespace db
