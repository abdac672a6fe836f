/*
 * Converts values between SQLite's C interface and the backend's Value variant, and holds the
 * number rules that go with it. Function arguments come in through textOf, numberOf or valueOf and
 * results leave through setResult, setTextResult or setErrorResult; for statements, bindValue
 * feeds parameters and columnValue reads rows. Empty text and NULL are one value on the way into
 * SQLite: results and binds both turn an empty string into NULL. Nothing is kept between calls.
 */
#include "erpdb/sql_values.h"

#include "backend/server_error.h"

#include <sqlite3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace erpdb {

namespace {

// Binary doubles put a written half just below it (1.005 * 100 = 100.49999999999999); such a
// value is taken for the decimal number that was meant, as the server's decimal NUMBER would.
double nudged(double scaled)
{
    // The nearest multiple of one half: 100.49999999999999 doubles to about 201, giving 100.5. The
    // gap of about 1.4e-14 is within the tolerance, which grows with the size of the value, so
    // 100.5 is returned and then rounds up to 101.
    const double nearest = std::round(scaled * 2.0) / 2.0;
    if (std::fabs(scaled - nearest) <= 16 * DBL_EPSILON * std::max(1.0, std::fabs(scaled)))
        return nearest;
    return scaled;
}

} // namespace

// Negative digits round to the left of the decimal point: 1250 with -2 scales to 12.5, rounds to
// 13 and gives 1300.
double roundHalfAwayFromZero(double value, int digits)
{
    const double scale = std::pow(10.0, digits);
    const double scaled = value * scale;
    // Scaling can overflow for huge values or digits; the value then comes back unrounded instead
    // of as infinity or NaN.
    if (!std::isfinite(scaled))
        return value;
    return std::round(nudged(scaled)) / scale;
}

QString numberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("Nan");
    // The bound keeps the cast within qint64, and the cast also turns negative zero into "0".
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 gives "0.3", which loses its leading
    // zero below and becomes ".3"; -0.5 becomes "-.5".
    QString text = QString::number(value, 'g', 15);
    if (text.startsWith(QStringLiteral("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QStringLiteral("-0.")))
        text.remove(1, 1);
    return text;
}

QString textOf(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return numberText(sqlite3_value_double(value));
    default: {
        // The text must be fetched before its byte count, since fetching may convert the value to
        // UTF-8 and change its length. Blobs also land here and are read as UTF-8.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return QString::fromUtf8(text, sqlite3_value_bytes(value));
    }
    }
}

std::optional<double> numberOf(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
        return double(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    default:
        return numberOf(backend::Value(textOf(value)));
    }
}

// NULL, blank text and bytes give no number, while other text must parse as a whole: " 12 " gives
// 12, "12abc" throws error 1722. Callers running inside an SQLite callback must catch it, as
// exceptions must not cross SQLite's C code.
std::optional<double> numberOf(const backend::Value& value)
{
    if (const auto* number = std::get_if<double>(&value))
        return *number;
    if (const auto* whole = std::get_if<qint64>(&value))
        return double(*whole);
    const auto* text = std::get_if<QString>(&value);
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const double number = text->trimmed().toDouble(&ok);
    if (!ok)
        throw backend::ServerError(1722, QStringLiteral("invalid number"));
    return number;
}

// Unlike textOf, keeps a blob as bytes and numbers as numbers.
backend::Value valueOf(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return std::monostate();
    case SQLITE_INTEGER:
        return qint64(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_value_blob(value)), sqlite3_value_bytes(value));
    default:
        return textOf(value);
    }
}

// Text and bytes are copied, because SQLite's pointers last only until the statement is stepped,
// reset or finalized.
backend::Value columnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return std::monostate();
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
            sqlite3_column_bytes(statement, column));
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
    }
    }
}

void setTextResult(sqlite3_context* context, const QString& text)
{
    if (text.isEmpty()) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy; the local buffer is gone once this function
    // returns.
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// A double stays a double here even when whole, unlike in bindValue.
void setResult(sqlite3_context* context, const backend::Value& value)
{
    if (const auto* number = std::get_if<double>(&value))
        sqlite3_result_double(context, *number);
    else if (const auto* whole = std::get_if<qint64>(&value))
        sqlite3_result_int64(context, *whole);
    else if (const auto* text = std::get_if<QString>(&value))
        setTextResult(context, *text);
    else if (const auto* bytes = std::get_if<QByteArray>(&value))
        sqlite3_result_blob(context, bytes->constData(), int(bytes->size()), SQLITE_TRANSIENT);
    else
        sqlite3_result_null(context);
}

// Index counts from 1, and the return value is SQLite's result code, which the caller has to
// check.
int bindValue(sqlite3_stmt* statement, int index, const backend::Value& value)
{
    // Below 9e15 a double holds whole numbers exactly, so the cast loses nothing: 5.0 is bound as
    // integer 5, while 2.5 and 1e16 stay doubles.
    if (const auto* number = std::get_if<double>(&value)) {
        // The client sends every number as a double; a whole one goes in as the integer it is,
        // so that it equals the integers and the numeric texts of the columns it is compared with.
        if (*number == std::trunc(*number) && std::fabs(*number) < 9e15)
            return sqlite3_bind_int64(statement, index, qint64(*number));
        return sqlite3_bind_double(statement, index, *number);
    }
    if (const auto* whole = std::get_if<qint64>(&value))
        return sqlite3_bind_int64(statement, index, *whole);
    if (const auto* text = std::get_if<QString>(&value)) {
        if (text->isEmpty())
            return sqlite3_bind_null(statement, index);
        const QByteArray utf8 = text->toUtf8();
        return sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    // Empty bytes stay a zero-length blob, unlike empty text.
    if (const auto* bytes = std::get_if<QByteArray>(&value))
        return sqlite3_bind_blob(statement, index, bytes->constData(), int(bytes->size()), SQLITE_TRANSIENT);
    return sqlite3_bind_null(statement, index);
}

// Only the message reaches SQLite; the error's number is not passed on.
void setErrorResult(sqlite3_context* context, const backend::ServerError& error)
{
    const QByteArray message = error.message().toUtf8();
    sqlite3_result_error(context, message.constData(), int(message.size()));
}

} // namespace erpdb
