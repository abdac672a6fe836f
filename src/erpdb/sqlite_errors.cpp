/*
 * Translates the last SQLite error on a handle into a ServerError with an ORA number.
 * serverErrorFor() takes the first match in a fixed order: text that already carries an ORA
 * number, SQLite's wording, the extended result code, the primary code, and at last a general
 * ORA-00600. Wording goes first because SQLite reports many different mistakes under one generic
 * code. The handle's last error is the only input, so call it before anything else runs on that
 * handle.
 */
#include "erpdb/sqlite_errors.h"

#include "erpdb/sqlite_statement.h"

#include <QRegularExpression>
#include <QStringList>

#include <optional>

#include <sqlite3.h>

namespace erpdb {

namespace {

// Splits at every dot and quotes each part separately, so "e.nme" becomes "E"."NME" with the dot
// outside the quotes.
QString quotedParts(const QString& name)
{
    QStringList parts;
    for (const QString& part : name.split(u'.'))
        parts << u'"' + part.toUpper() + u'"';
    return parts.join(u'.');
}

// The name of the unique index whose columns SQLite lists ("T.A, T.B"), as the server
// names a constraint: SCHEMA.NAME.
QString uniqueConstraintName(sqlite3* handle, const QString& columns)
{
    // Builds each index's column list in the same "table.column, table.column" form that SQLite
    // uses in its message, so that the two can be compared as plain text.
    const char* sql = "SELECT m.name, m.tbl_name, group_concat(m.tbl_name || '.' || i.name, ', ') "
                      "FROM sqlite_master m, pragma_index_info(m.name) i "
                      "WHERE m.type = 'index' GROUP BY m.name";
    QString found;
    // If this query cannot be prepared, the name stays empty and the fallback below supplies one;
    // the lookup never raises an error of its own.
    if (const SqliteStatementHandle prepared = prepareSqlite(handle, sql)) {
        sqlite3_stmt* statement = prepared.get();
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const QString listed
                = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 2)));
            if (listed.compare(columns, Qt::CaseInsensitive) != 0)
                continue;
            const QString index
                = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            const QString table
                = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
            // SQLite makes up sqlite_autoindex_ names for constraints declared inside a table, so
            // the table's name stands in: hr.emp gives HR.EMP_UK. Otherwise the index's own name
            // is used, with the table's schema put in front when only the table has one: emp_ix on
            // hr.emp gives HR.EMP_IX.
            if (index.startsWith(QStringLiteral("sqlite_autoindex_")))
                found = table.toUpper() + QStringLiteral("_UK");
            else if (index.contains(u'.') || !table.contains(u'.'))
                found = index.toUpper();
            else
                found = table.section(u'.', 0, 0).toUpper() + u'.' + index.toUpper();
            break;
        }
    }
    // No index matches an INTEGER PRIMARY KEY, for example, since SQLite keeps none for it. The
    // first listed column then serves as the name: "hr.emp.id" gives HR.EMP.ID.
    if (found.isEmpty())
        found = columns.section(u',', 0, 0).toUpper();
    return found;
}

// Expects counts that differ, as they do in the messages it is called for; equal counts would come
// out as ORA-00947.
backend::ServerError valueCountError(int given, int expected)
{
    if (given > expected)
        return backend::ServerError(913, QStringLiteral("too many values"));
    return backend::ServerError(947, QStringLiteral("not enough values"));
}

// Mistakes in a statement that SQLite words its own way.
std::optional<backend::ServerError> usersMistake(const QString& message)
{
    static const QRegularExpression subquery(
        QStringLiteral("^sub-select returns (\\d+) columns - expected (\\d+)"));
    static const QRegularExpression tableValues(
        QStringLiteral("^table \\S+ has (\\d+) columns but (\\d+) values were supplied"));
    static const QRegularExpression listedValues(QStringLiteral("^(\\d+) values for (\\d+) columns"));
    if (const QRegularExpressionMatch match = subquery.match(message); match.hasMatch())
        return valueCountError(match.captured(1).toInt(), match.captured(2).toInt());
    // This wording names the columns first and the values second, so the captures are swapped:
    // "has 3 columns but 2 values" means given 2, expected 3, hence ORA-00947.
    if (const QRegularExpressionMatch match = tableValues.match(message); match.hasMatch())
        return valueCountError(match.captured(2).toInt(), match.captured(1).toInt());
    if (const QRegularExpressionMatch match = listedValues.match(message); match.hasMatch())
        return valueCountError(match.captured(1).toInt(), match.captured(2).toInt());
    if (message.contains(QStringLiteral("ORDER BY term out of range"))
        || message.contains(QStringLiteral("ORDER BY term does not match any column")))
        return backend::ServerError(
            1785, QStringLiteral("ORDER BY item must be the number of a SELECT-list expression"));
    if (message.startsWith(QStringLiteral("no such savepoint:")))
        return backend::ServerError(1086,
            QStringLiteral("savepoint '%1' never established in this session or is invalid")
                .arg(message.mid(int(qstrlen("no such savepoint:"))).trimmed().toUpper()));
    // SQLite has two limits that deep nesting can hit, the parser's stack and the expression
    // tree's depth; both end in the same error.
    if (message.contains(QStringLiteral("parser stack overflow"))
        || message.startsWith(QStringLiteral("Expression tree is too large")))
        return expressionNestedTooDeeply();
    if (message.startsWith(QStringLiteral("unrecognized token")))
        return backend::ServerError(911, QStringLiteral("invalid character"));
    return std::nullopt;
}

} // namespace

backend::ServerError expressionNestedTooDeeply()
{
    return backend::ServerError(900, QStringLiteral("invalid SQL statement: expression nested too deeply"));
}

bool isLockError(int resultCode)
{
    // The low byte of an extended code is its primary code, so plain and extended codes both work:
    // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
    return (resultCode & 0xff) == SQLITE_BUSY || (resultCode & 0xff) == SQLITE_LOCKED;
}

backend::ServerError serverErrorFor(sqlite3* handle)
{
    // Copied before anything else because uniqueConstraintName() runs a statement on this same
    // handle, which replaces the error kept there.
    const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
    const int code = sqlite3_extended_errcode(handle);

    // The server's own functions raise its errors as they are; the schema's type checks are
    // constraints named after the error they raise.
    static const QRegularExpression own(QStringLiteral("^(?:CHECK constraint failed: )?ORA-(\\d{5}): (.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    // Must stay ahead of the wording checks, since the text of such an error could contain one of
    // their phrases. "CHECK constraint failed: ORA-01722: invalid number" gives code 1722 and the
    // text "invalid number".
    if (const QRegularExpressionMatch match = own.match(message); match.hasMatch())
        return backend::ServerError(match.captured(1).toInt(), match.captured(2));

    // Cuts by length without looking at what it cuts, so use it only where the message is known to
    // start with PREFIX.
    auto after = [&](const char* prefix) { return message.mid(int(qstrlen(prefix))).trimmed(); };
    // A view or trigger of the ERP's schemas sees nothing of the session's TEMP database.
    if (message.startsWith(QStringLiteral("no such table:"))
        || message.contains(QStringLiteral("cannot reference objects in database")))
        return backend::ServerError(942, QStringLiteral("table or view does not exist"));
    if (message.startsWith(QStringLiteral("no such column:")))
        return backend::ServerError(
            904, QStringLiteral("%1: invalid identifier").arg(quotedParts(after("no such column:"))));
    if (message.startsWith(QStringLiteral("no such function:")))
        return backend::ServerError(
            904, QStringLiteral("%1: invalid identifier").arg(quotedParts(after("no such function:"))));
    if (message.startsWith(QStringLiteral("unknown database")))
        return backend::ServerError(
            1918, QStringLiteral("user '%1' does not exist").arg(after("unknown database").toUpper()));
    if (message.startsWith(QStringLiteral("ambiguous column name:")))
        return backend::ServerError(918, QStringLiteral("column ambiguously defined"));
    if (message.startsWith(QStringLiteral("wrong number of arguments")))
        return backend::ServerError(909, QStringLiteral("invalid number of arguments"));
    // Searched for anywhere, because the object's kind and name come before these words.
    if (message.contains(QStringLiteral("already exists")))
        return backend::ServerError(955, QStringLiteral("name is already used by an existing object"));
    if (message.startsWith(QStringLiteral("misuse of aggregate"))
        || message.startsWith(QStringLiteral("misuse of window")))
        return backend::ServerError(934, QStringLiteral("group function is not allowed here"));
    if (message.contains(QStringLiteral("GROUP BY")))
        return backend::ServerError(979, QStringLiteral("not a GROUP BY expression"));
    // The set operator's name follows these words, so UNION, INTERSECT and EXCEPT are all covered.
    if (message.contains(QStringLiteral("SELECTs to the left and right of")))
        return backend::ServerError(
            1789, QStringLiteral("query block has incorrect number of result columns"));

    if (const std::optional<backend::ServerError> mistake = usersMistake(message))
        return *mistake;

    // Compares the full extended code: the kinds of constraint share one primary code and could
    // not be told apart after masking.
    switch (code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return backend::ServerError(1,
            QStringLiteral("unique constraint (%1) violated")
                .arg(uniqueConstraintName(handle, after("UNIQUE constraint failed:"))));
    case SQLITE_CONSTRAINT_NOTNULL:
        return backend::ServerError(1400,
            QStringLiteral("cannot insert NULL into (%1)")
                .arg(quotedParts(after("NOT NULL constraint failed:"))));
    // SQLite's message does not say which foreign key failed, so no name is given.
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return backend::ServerError(
            2291, QStringLiteral("integrity constraint violated - parent key not found"));
    // Type checks named after an ORA error were already answered above; the other checks arrive
    // here.
    case SQLITE_CONSTRAINT_CHECK:
        return backend::ServerError(
            2290, QStringLiteral("check constraint (%1) violated").arg(after("CHECK constraint failed:")));
    default:
        break;
    }
    if (isLockError(code))
        return backend::ServerError(
            54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired"));
    // Masked to the primary code, so that extended variants of these errors are caught as well.
    switch (code & 0xff) {
    case SQLITE_READONLY:
        return backend::ServerError(16000, QStringLiteral("database open for read-only access"));
    case SQLITE_RANGE:
        return backend::ServerError(1036, QStringLiteral("illegal variable name/number"));
    case SQLITE_CANTOPEN:
        return backend::ServerError(
            12154, QStringLiteral("TNS:could not resolve the connect identifier specified"));
    default:
        break;
    }
    if (message.contains(QStringLiteral("syntax error"))
        || message.contains(QStringLiteral("incomplete input")))
        return backend::ServerError(900, QStringLiteral("invalid SQL statement (%1)").arg(message));
    // Keeps SQLite's own message, so an untranslated error can still be traced. A handle without
    // an error also ends here, with "not an error".
    return backend::ServerError(
        600, QStringLiteral("internal error code, arguments: [sqlite], [%1]").arg(message));
}

} // namespace erpdb
