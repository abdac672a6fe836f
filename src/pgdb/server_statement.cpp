/*
 * Carries one translated statement from bound values to decoded rows. Binding fills one slot per
 * variable name, execute() copies the slots into the numbered parameters that Session::run sends,
 * and the result stays in memory for next() and value() to walk. Each column is decoded from the
 * server's text form by the type recorded at execution. The order is bind, execute, next, then
 * value; bindings outlast an execution, so a statement can run again with only some of them
 * changed.
 */
#include "pgdb/server_statement.h"

#include "backend/date_time.h"
#include "backend/server_error.h"
#include "pgdb/session.h"

#include <QDate>
#include <QTime>

#include <libpq-fe.h>

#include <charconv>

namespace pgdb {

namespace {

// Type identifiers of the server's catalogue that results are read by.
enum : Oid {
    boolOid = 16,
    byteaOid = 17,
    int8Oid = 20,
    int2Oid = 21,
    int4Oid = 23,
    oidOid = 26,
    float4Oid = 700,
    float8Oid = 701,
    dateOid = 1082,
    timestampOid = 1114,
    timestamptzOid = 1184,
    numericOid = 1700,
};

// Booleans are left out: columnType() and value() test boolOid beside this, and numberOf() reads
// their letters.
bool isNumber(Oid type)
{
    switch (type) {
    case int8Oid:
    case int2Oid:
    case int4Oid:
    case oidOid:
    case float4Oid:
    case float8Oid:
    case numericOid:
        return true;
    default:
        return false;
    }
}

bool isDate(Oid type)
{
    return type == dateOid || type == timestampOid || type == timestamptzOid;
}

// The shortest text that reads back as the same double: 0.1, never 0.10000000000000001.
QByteArray numberText(double value)
{
    // The shortest form of a double takes at most 24 characters, so 32 always suffice and the
    // error code needs no check.
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, int(written.ptr - buffer));
}

QByteArray timestampText(double days)
{
    const QDateTime moment = backend::fromDayNumber(days);
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
}

// Does not check the characters: callers pass positions that the ISO layout fills with digits.
int digits(const char* text, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// "YYYY-MM-DD[ HH:MM:SS[.ffffff]][+TZ]" in the ISO style the session is set to.
double dayNumberOf(const char* text, int length)
{
    // Shorter text lacks the fixed positions read below and gives day 0.
    if (length < 10)
        return 0;
    const QDate date(digits(text, 4), digits(text + 5, 2), digits(text + 8, 2));
    QTime time(0, 0);
    // 19 is the length of "YYYY-MM-DD HH:MM:SS"; a plain date has 10 characters and stays at
    // midnight.
    if (length >= 19) {
        int milliseconds = 0;
        if (length > 20 && text[19] == '.') {
            // ".25" gives 2*100 + 5*10 = 250 ms. The scale reaches 0 after three digits, so
            // ".123987" is cut to 123, not rounded. A zone offset ends the loop and is ignored:
            // the clock time is kept as the server wrote it.
            int scale = 100;
            for (int i = 20; i < length && text[i] >= '0' && text[i] <= '9' && scale > 0; ++i, scale /= 10)
                milliseconds += (text[i] - '0') * scale;
        }
        time = QTime(digits(text + 11, 2), digits(text + 14, 2), digits(text + 17, 2), milliseconds);
    }
    return backend::toDayNumber(date, time);
}

double numberOf(const char* text, int length)
{
    double value = 0;
    const auto read = std::from_chars(text, text + length, value);
    // A failed read leaves value at 0. Booleans arrive as "t" or "f", which are no numbers, and
    // become 1 and 0 here.
    if (read.ec != std::errc()) {
        if (length == 1 && (text[0] == 't' || text[0] == 'f'))
            return text[0] == 't' ? 1 : 0;
    }
    return value;
}

} // namespace

// The slots are counted from the member m_sql, because the argument has been moved from by then;
// m_sql must stay declared before m_slots.
ServerStatement::ServerStatement(Session& session, ServerSql sql)
    : m_session(session)
    , m_sql(std::move(sql))
    , m_slots(m_sql.slotNames.size())
{
}

ServerStatement::~ServerStatement() = default;

// Finds the slot whatever the case of the name and empties it, so that no type or binary flag of
// an earlier bind survives. The slot comes back bound but null, with its type left to the server.
ServerStatement::Slot& ServerStatement::slotNamed(const QString& name)
{
    const qsizetype index = m_sql.slotNames.indexOf(name.toUpper());
    if (index < 0)
        throw backend::ServerError(1036, QStringLiteral("illegal variable name/number"));
    Slot& slot = m_slots[std::size_t(index)];
    slot = Slot();
    slot.bound = true;
    return slot;
}

// A value that matches no branch, the empty one, leaves the slot as slotNamed() made it: a bound
// null.
void ServerStatement::bind(const QString& name, const backend::Value& value)
{
    Slot& slot = slotNamed(name);
    if (const double* number = std::get_if<double>(&value)) {
        slot.type = numericOid;
        slot.text = numberText(*number);
        slot.null = false;
    } else if (const qint64* whole = std::get_if<qint64>(&value)) {
        slot.type = numericOid;
        slot.text = QByteArray::number(*whole);
        slot.null = false;
    } else if (const QString* text = std::get_if<QString>(&value)) {
        // The server keeps no empty texts.
        slot.null = text->isEmpty();
        // The type stays 0, so the server infers it; Session::run falls back to text where it
        // cannot.
        slot.text = text->toUtf8();
    } else if (const QByteArray* bytes = std::get_if<QByteArray>(&value)) {
        slot.type = byteaOid;
        slot.text = *bytes;
        // Bytes go unescaped with their length, so zero bytes among them do not end the value.
        slot.binary = true;
        slot.null = false;
    }
}

void ServerStatement::bindDate(const QString& name, double days)
{
    Slot& slot = slotNamed(name);
    slot.type = timestampOid;
    slot.text = timestampText(days);
    slot.null = false;
}

// The number of slots stays, as parameters refer to them by index; each must be bound again before
// execute().
void ServerStatement::clearBindings()
{
    m_slots.assign(m_slots.size(), Slot());
}

void ServerStatement::execute()
{
    Session::Parameters parameters;
    for (const Slot& slot : m_slots) {
        if (!slot.bound)
            throw backend::ServerError(1008, QStringLiteral("not all variables bound"));
    }
    // Parameters point to slots by index, so one bound value can serve several places in the SQL.
    for (const ServerSql::Parameter& parameter : m_sql.parameters) {
        const Slot& slot = m_slots[std::size_t(parameter.slot)];
        // Bytes keep their type even where the parameter is not marked typed, since the binary
        // format means something different for each type.
        parameters.types.push_back(parameter.typed || slot.binary ? slot.type : 0);
        // These pointers lead into m_slots, which must not change until run() returns.
        parameters.values.push_back(slot.null ? nullptr : slot.text.constData());
        parameters.lengths.push_back(int(slot.text.size()));
        parameters.formats.push_back(slot.binary ? 1 : 0);
    }
    // Dropping the old result first means that, if run() throws, next() returns false instead of
    // walking stale rows.
    m_result.reset();
    m_result.reset(m_session.run(m_sql.sql.toUtf8(), parameters));
    m_row = -1;
    m_rows = PQntuples(m_result.get());
    // The count is an empty string for commands that have none, such as CREATE TABLE, and is then
    // taken as 0.
    const char* affected = PQcmdTuples(m_result.get());
    m_rowsAffected = (affected && *affected) ? QByteArray(affected).toLongLong() : 0;
    m_columnTypes.clear();
    for (int column = 0; column < PQnfields(m_result.get()); ++column)
        m_columnTypes.push_back(PQftype(m_result.get(), column));
}

// The row moves from -1 up to m_rows and stops there; value() gives null at both ends.
bool ServerStatement::next()
{
    if (!m_result || m_row >= m_rows)
        return false;
    ++m_row;
    return m_row < m_rows;
}

int ServerStatement::columnCount() const
{
    return m_result ? PQnfields(m_result.get()) : 0;
}

QString ServerStatement::columnName(int column) const
{
    // PostgreSQL folds unquoted names to small letters, and the dialect writes a quoted name in
    // capitals in small letters too: both are the server's capitals. A name with a capital letter
    // was quoted as it is ("Código") and keeps its case, as on the ERP's server.
    const QString name = QString::fromUtf8(PQfname(m_result.get(), column));
    return name == name.toLower() ? name.toUpper() : name;
}

// These tests must agree with those in value(), so that a column's declared type matches what its
// values hold.
backend::ColumnType ServerStatement::columnType(int column) const
{
    const Oid type = m_columnTypes.at(std::size_t(column));
    if (isNumber(type) || type == boolOid)
        return backend::ColumnType::Number;
    if (isDate(type))
        return backend::ColumnType::Date;
    if (type == byteaOid)
        return backend::ColumnType::Blob;
    return backend::ColumnType::Text;
}

backend::Value ServerStatement::value(int column) const
{
    PGresult* result = m_result.get();
    if (!result || m_row < 0 || m_row >= m_rows || PQgetisnull(result, m_row, column))
        return std::monostate();
    const char* text = PQgetvalue(result, m_row, column);
    const int length = PQgetlength(result, m_row, column);
    const Oid type = m_columnTypes[std::size_t(column)];
    if (isNumber(type) || type == boolOid)
        return numberOf(text, length);
    if (isDate(type))
        return dayNumberOf(text, length);
    if (type == byteaOid) {
        std::size_t size = 0;
        // Results are requested in text format, so bytea comes escaped. The decoded buffer belongs
        // to libpq and is copied before it is freed.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        QByteArray value(reinterpret_cast<const char*>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return value;
    }
    // The ERP's server keeps no empty texts: an empty result is null.
    if (length == 0)
        return std::monostate();
    return QString::fromUtf8(text, length);
}

} // namespace pgdb
