/*
 * Fills a PostgreSQL database with the ERP schema and, unless only the schema is wanted, demo
 * rows. The rows are first built in an embedded database in a temporary folder, then read table by
 * table and streamed to the server with COPY. Schema and rows go in one transaction on one
 * connection, so a failure before the commit leaves nothing of them behind.
 */
#include "pgdb/server_demo.h"

#include "backend/date_time.h"
#include "backend/server_error.h"
#include "backend/statement.h"
#include "erpdb/connection.h"
#include "pgdb/server_connection.h"
#include "pgdb/server_errors.h"
#include "pgdb/server_schema.h"

#include <QLocale>
#include <QTemporaryDir>

#include <libpq-fe.h>

namespace pgdb {

namespace {

// COPY's text format: backslash, tab and line ends escaped, \N for null.
void appendText(QByteArray& line, const QString& text)
{
    // Going byte by byte is sound in UTF-8, where the bytes of longer characters never equal these
    // ASCII ones. An unescaped tab would start a new column, and an unescaped line end a new row.
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += c;
        }
    }
}

// A number may arrive whole or as a double. Another type makes std::get throw.
double numberOf(const backend::Value& value)
{
    if (const auto* whole = std::get_if<qint64>(&value))
        return double(*whole);
    return std::get<double>(value);
}

void appendValue(QByteArray& line, const backend::Value& value, backend::ColumnType type)
{
    // Nulls come first, as the conversions below would throw on them. The text "\N" cannot be
    // mistaken for one, because appendText() doubles its backslash.
    if (backend::isNull(value)) {
        line += "\\N";
        return;
    }
    // A date's value is just a day number, so the column's type has to decide, before the number
    // cases would write it as a plain number.
    if (type == backend::ColumnType::Date) {
        line += backend::fromDayNumber(numberOf(value))
                    .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                    .toUtf8();
        return;
    }
    if (const auto* whole = std::get_if<qint64>(&value)) {
        line += QByteArray::number(*whole);
        return;
    }
    // The shortest text that reads back as the same double: 0.1 stays 0.1 in numeric.
    if (const auto* number = std::get_if<double>(&value)) {
        line += QByteArray::number(*number, 'g', QLocale::FloatingPointShortest);
        return;
    }
    if (const auto* bytes = std::get_if<QByteArray>(&value)) {
        // COPY turns the doubled backslash into one, leaving the hex form that bytea reads: the
        // bytes 01 FF are sent as \\x01ff.
        line += "\\\\x" + bytes->toHex();
        return;
    }
    appendText(line, std::get<QString>(value));
}

void putCopyData(pg_conn* connection, QByteArray& data)
{
    // COPY data may be cut at arbitrary points, so a piece need not match a message or a row. The
    // buffer is emptied for the caller to fill again.
    if (PQputCopyData(connection, data.constData(), int(data.size())) != 1)
        throw serverErrorOf(errorReportOf(nullptr, connection));
    data.clear();
}

// Copies every row of TABLE ("KELVO_PEC.LOTE_ABATE") from the embedded file to the server.
void copyTable(erpdb::Connection& file, pg_conn* connection, const QString& table)
{
    const std::unique_ptr<backend::Statement> rows = file.prepare(QStringLiteral("SELECT * FROM ") + table);
    rows->execute();
    QStringList columns;
    std::vector<backend::ColumnType> types;
    // The columns are named in the COPY command in the order they are read, so the server's table
    // may hold them in another order. Lower case matches how PostgreSQL folds unquoted names.
    for (int column = 0; column < rows->columnCount(); ++column) {
        columns << rows->columnName(column).toLower();
        types.push_back(rows->columnType(column));
    }
    const QByteArray copy
        = "COPY " + table.toLower().toUtf8() + " (" + columns.join(u',').toUtf8() + ") FROM STDIN";
    {
        std::unique_ptr<PGresult, decltype(&PQclear)> started(PQexec(connection, copy.constData()), &PQclear);
        // The server must first agree to take data; an unknown table or column shows up here.
        if (PQresultStatus(started.get()) != PGRES_COPY_IN)
            throw serverErrorOf(errorReportOf(started.get(), connection));
    }
    QByteArray data;
    while (rows->next()) {
        for (int column = 0; column < int(types.size()); ++column) {
            if (column > 0)
                data += '\t';
            appendValue(data, rows->value(column), types[size_t(column)]);
        }
        data += '\n';
        // Sends after the row that passes 1 MiB, so memory stays bounded for long tables.
        if (data.size() > (1 << 20))
            putCopyData(connection, data);
    }
    if (!data.isEmpty())
        putCopyData(connection, data);
    // The null message ends the data normally; a text there would make the server abandon the
    // copy.
    if (PQputCopyEnd(connection, nullptr) != 1)
        throw serverErrorOf(errorReportOf(nullptr, connection));
    // Sent rows are not yet accepted rows: a bad value or a broken constraint is reported in this
    // result.
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQgetResult(connection), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        throw serverErrorOf(errorReportOf(result.get(), connection));
    // libpq takes no new command until PQgetResult has returned null.
    while (PGresult* more = PQgetResult(connection))
        PQclear(more);
}

} // namespace

erpdb::DemoCredentials createServerDemoDatabase(
    const QString& connectionString, const ServerDemoOptions& options)
{
    // No user or password is given, so both come from the connection string or libpq's own
    // defaults.
    const std::unique_ptr<ServerConnection> server = ServerConnection::open(connectionString, {}, {});
    pg_conn* connection = server->serverHandle();
    // Refused before the demo data is built.
    refuseDatabaseWithErpSchemas(connection);

    // The rows are those of the embedded demo database of the same options, built beside.
    QTemporaryDir folder;
    // Declared after the folder so that it is destroyed first: the database is closed before its
    // folder is removed.
    std::unique_ptr<erpdb::Connection> file;
    // Used as they stand for a schema alone. With demo rows they are replaced by the credentials
    // the embedded database was built with, which also open it below.
    erpdb::DemoCredentials credentials { QStringLiteral("DEMO"), erpdb::generatedPassword(),
        erpdb::generatedPassword() };
    if (!options.schemaOnly) {
        if (!folder.isValid())
            throw backend::ServerError(20002,
                QStringLiteral("não foi possível criar uma pasta temporária: %1").arg(folder.errorString()));
        const QString path = folder.filePath(QStringLiteral("demo.db"));
        credentials = erpdb::createDemoDatabase(path, options.demo);
        file = erpdb::Connection::open(path, credentials.user, credentials.password);
    }

    // PostgreSQL's schema commands are transactional too. If a step throws, the connection closes
    // with the transaction open and the server rolls it back.
    server->begin();
    installServerSchema(
        connection, { options.timeZone, credentials.user, credentials.password, credentials.rolePassword });
    if (file) {
        for (const QString& table : erpTableNames()) {
            // Its rows came with the schema.
            if (table != u"KELVO.MENSAGEM_ERRO")
                copyTable(*file, connection, table);
        }
    }
    // Must come before the VACUUM, which PostgreSQL refuses inside a transaction.
    server->commit();
    // As an ERP database in use has them: the planner's statistics and a visibility map that lets
    // index-only scans skip the table, which freshly copied rows lack until a vacuum.
    executeOnServer(connection, "VACUUM (ANALYZE)");
    return credentials;
}

} // namespace pgdb
