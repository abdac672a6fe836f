/*
 * Turns failures of PostgreSQL and libpq into the numbered errors that the ERP's server would
 * give. errorReportOf copies the fields out of a failed result, and serverErrorOf chooses the code
 * and words from that copy; loginErrorOf covers a connection that never opened, where only a
 * message is at hand. serverErrorOf is a chain in which the first match wins, so a test that also
 * looks at the message must stand before a general one for the same SQLSTATE.
 */
#include "pgdb/server_errors.h"

#include <QRegularExpression>

#include <libpq-fe.h>

namespace pgdb {

namespace {

QString field(const PGresult* result, int code)
{
    // A missing result and a missing field both give an empty string, which the code below treats
    // as not reported. The text belongs to the result, so it is copied.
    const char* value = result ? PQresultErrorField(result, code) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

// "SCHEMA"."NAME" as the server's messages quote objects.
QString quotedName(const QString& schema, const QString& name)
{
    // Empty parts are left out together with their dot: kelvo and pedido give "KELVO"."PEDIDO", a
    // name alone gives "PEDIDO", and two empty parts give an empty string.
    QStringList parts;
    if (!schema.isEmpty())
        parts << u'"' + schema.toUpper() + u'"';
    if (!name.isEmpty())
        parts << u'"' + name.toUpper() + u'"';
    return parts.join(u'.');
}

// The name a message quotes first: column "xyz" does not exist.
QString firstQuoted(const QString& message)
{
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    const QRegularExpressionMatch match = quoted.match(message);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Names as much as the report holds, from schema, table and column down to the column alone; with
// none of them the message goes without a name.
backend::ServerError tooLarge(const ErrorReport& report)
{
    QString name = quotedName(report.schema, report.table);
    if (!report.column.isEmpty())
        name += (name.isEmpty() ? QString() : QStringLiteral(".")) + quotedName({}, report.column);
    return backend::ServerError(12899,
        name.isEmpty() ? QStringLiteral("value too large for column")
                       : QStringLiteral("value too large for column %1").arg(name));
}

} // namespace

ErrorReport errorReportOf(const pg_result* result, const pg_conn* connection)
{
    ErrorReport report;
    report.sqlState = field(result, PG_DIAG_SQLSTATE);
    report.message = field(result, PG_DIAG_MESSAGE_PRIMARY);
    report.schema = field(result, PG_DIAG_SCHEMA_NAME);
    report.table = field(result, PG_DIAG_TABLE_NAME);
    report.column = field(result, PG_DIAG_COLUMN_NAME);
    report.constraint = field(result, PG_DIAG_CONSTRAINT_NAME);
    // Without a message in the result, the connection's own is used, trimmed of the line break
    // libpq ends it with. The SQLSTATE stays empty then, which serverErrorOf reads as a lost
    // connection.
    if (report.message.isEmpty() && connection)
        report.message = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    return report;
}

backend::ServerError serverErrorOf(const ErrorReport& report)
{
    // The server's routines raise the ERP's errors in its own words.
    static const QRegularExpression own(
        QStringLiteral("^ORA-(\\d{5}): (.*)$"), QRegularExpression::DotMatchesEverythingOption);
    // Tested before the SQLSTATE, because a RAISE EXCEPTION without a code arrives as P0001 and
    // would end as the internal error 600. "ORA-01919: role 'X' does not exist" gives code 1919
    // and the text after the colon, further lines included.
    if (const QRegularExpressionMatch match = own.match(report.message); match.hasMatch())
        return backend::ServerError(match.captured(1).toInt(), match.captured(2));

    const QString& state = report.sqlState;
    const QString& message = report.message;
    if (state == u"42P01")
        return backend::ServerError(942, QStringLiteral("table or view does not exist"));
    if (state == u"42703" || state == u"42883") {
        // column "x" does not exist; function f(numeric) does not exist
        QString name = firstQuoted(message);
        // Function messages have no quotes: from "function f(numeric) does not exist" the second
        // word is f(numeric), and cutting at the parenthesis leaves f, reported as "F".
        if (name.isEmpty())
            name = message.section(u' ', 1, 1).section(u'(', 0, 0);
        return backend::ServerError(904, QStringLiteral("%1: invalid identifier").arg(quotedName({}, name)));
    }
    if (state == u"42702")
        return backend::ServerError(918, QStringLiteral("column ambiguously defined"));
    if (state == u"42P07" || state == u"42710" || state == u"42723")
        return backend::ServerError(955, QStringLiteral("name is already used by an existing object"));
    // 42803 stands for both an aggregate where none is allowed and a column outside GROUP BY.
    if (state == u"42803" && message.startsWith(QStringLiteral("aggregate functions are not allowed")))
        return backend::ServerError(934, QStringLiteral("group function is not allowed here"));
    if (state == u"42803")
        return backend::ServerError(979, QStringLiteral("not a GROUP BY expression"));
    if (state == u"42P20")
        return backend::ServerError(934, QStringLiteral("group function is not allowed here"));
    if (state == u"42501")
        return backend::ServerError(1031, QStringLiteral("insufficient privileges"));
    // The same state covers other unknown objects, such as types; those fall through to the
    // internal error at the end.
    if (state == u"42704" && message.startsWith(u"role "))
        return backend::ServerError(
            1919, QStringLiteral("role '%1' does not exist").arg(firstQuoted(message).toUpper()));
    if (state == u"42601")
        return backend::ServerError(900, QStringLiteral("invalid SQL statement (%1)").arg(message));
    // 22003 is any number out of range, but only messages that mention numeric become "invalid
    // number"; "integer out of range" ends as the internal error.
    if (state == u"22P02" || (state == u"22003" && message.contains(u"numeric")))
        return backend::ServerError(1722, QStringLiteral("invalid number"));
    if (state == u"22007" || state == u"22008")
        return backend::ServerError(1861, QStringLiteral("literal does not match format string"));
    if (state == u"22012")
        return backend::ServerError(1476, QStringLiteral("divisor is equal to zero"));
    // Text too long for a column: PostgreSQL's own types say 22001, the VARCHAR2 of the
    // compatibility extension 22023.
    if (state == u"22001" || (state == u"22023" && message.contains(u"too long")))
        return tooLarge(report);
    // Constraint names are stored in small letters when created unquoted, so schema and constraint
    // are raised to the capitals the ERP's server shows.
    if (state == u"23505")
        return backend::ServerError(1,
            QStringLiteral("unique constraint (%1.%2) violated")
                .arg(report.schema.toUpper(), report.constraint.toUpper()));
    if (state == u"23502")
        return backend::ServerError(1400,
            QStringLiteral("cannot insert NULL into (%1.%2)")
                .arg(quotedName(report.schema, report.table), quotedName({}, report.column)));
    if (state == u"23503") {
        // One state serves both sides of a foreign key. "update or delete on table ..." means that
        // the parent row still has children; otherwise a child row names a parent that does not
        // exist.
        if (message.startsWith(u"update or delete"))
            return backend::ServerError(2292,
                QStringLiteral("integrity constraint (%1.%2) violated - child record found")
                    .arg(report.schema.toUpper(), report.constraint.toUpper()));
        return backend::ServerError(
            2291, QStringLiteral("integrity constraint violated - parent key not found"));
    }
    if (state == u"23514")
        return backend::ServerError(2290,
            QStringLiteral("check constraint (%1.%2) violated")
                .arg(report.schema.toUpper(), report.constraint.toUpper()));
    // 57014 also stands for a cancelled statement or a statement timeout, so it counts as a busy
    // resource only when the message names the lock timeout.
    if (state == u"55P03" || (state == u"57014" && message.contains(u"lock timeout")))
        return backend::ServerError(
            54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired"));
    if (state == u"40P01")
        return backend::ServerError(60, QStringLiteral("deadlock detected while waiting for resource"));
    if (state == u"25006")
        return backend::ServerError(16000, QStringLiteral("database open for read-only access"));
    if (state == u"28P01" || state == u"28000")
        return backend::ServerError(1017, QStringLiteral("invalid username/password; logon denied"));
    // Class 08 holds the connection errors. An empty state means that the failure did not come
    // from the server as a regular error, as when the connection broke.
    if (state.startsWith(u"08") || state.isEmpty())
        return backend::ServerError(3113, QStringLiteral("end-of-file on communication channel"));
    // Whatever no test above recognised keeps its SQLSTATE and message in the text, so that the
    // cause can still be found.
    return backend::ServerError(
        600, QStringLiteral("internal error code, arguments: [postgresql], [%1], [%2]").arg(state, message));
}

backend::ServerError loginErrorOf(const pg_conn* connection)
{
    // A null connection gives an empty message and so ends as 12154.
    const QString message = connection ? QString::fromUtf8(PQerrorMessage(connection)) : QString();
    // libpq gives no SQLSTATE for a refused login; its message names the authentication.
    if (message.contains(u"authentication failed") || message.contains(u"password")
        || (message.contains(u"does not exist") && message.contains(u"role")))
        return backend::ServerError(1017, QStringLiteral("invalid username/password; logon denied"));
    return backend::ServerError(
        12154, QStringLiteral("TNS:could not resolve the connect identifier specified"));
}

} // namespace pgdb
