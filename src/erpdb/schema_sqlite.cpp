/*
 * Wraps the SQLite C calls so that failures reach callers as ServerError 604 with SQLite's own
 * text. A statement is prepared on construction, given its values by number from 1, then either
 * run to its effect or stepped row by row with its columns read between steps. The transaction and
 * savepoint guards undo their work when they are destroyed still open, so an exception on the way
 * out rolls back. The guards do not own the connection, which has to outlive them.
 */
#include "erpdb/schema_sqlite.h"

#include "backend/server_error.h"
#include "erpdb/handle_state.h"
#include "erpdb/sqlite_statement.h"

#include <sqlite3.h>

namespace erpdb::schema {

namespace {

// Failures of the server's own SQL are reported as recursive SQL errors, as the server does.
constexpr int recursiveSqlError = 604;

[[noreturn]] void fail(sqlite3* handle)
{
    throw backend::ServerError(recursiveSqlError, QString::fromUtf8(sqlite3_errmsg(handle)));
}

} // namespace

void execute(sqlite3* handle, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(handle, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // The text is copied into a QString before SQLite's buffer is freed. SQLite may leave the
        // buffer null, for instance when memory runs out, and then the handle's last message
        // serves.
        const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(handle));
        sqlite3_free(message);
        throw backend::ServerError(recursiveSqlError, text);
    }
}

SqliteStatement::SqliteStatement(sqlite3* handle, const char* sql)
    : m_handle(handle)
    , m_statement(prepareSqlite(handle, sql, -1, SQLITE_PREPARE_PERSISTENT))
{
    if (!m_statement)
        fail(handle);
}

void SqliteStatement::check(int result) const
{
    if (result != SQLITE_OK)
        fail(m_handle);
}

void SqliteStatement::bind(int index, const backend::Value& value)
{
    if (const auto* number = std::get_if<double>(&value))
        check(sqlite3_bind_double(m_statement.get(), index, *number));
    else if (const auto* whole = std::get_if<qint64>(&value))
        check(sqlite3_bind_int64(m_statement.get(), index, *whole));
    else if (const auto* text = std::get_if<QString>(&value)) {
        // The UTF-8 copy dies at the end of this branch, so SQLITE_TRANSIENT makes SQLite take its
        // own copy.
        const QByteArray utf8 = text->toUtf8();
        check(sqlite3_bind_text(
            m_statement.get(), index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
    } else if (const auto* blob = std::get_if<QByteArray>(&value))
        check(sqlite3_bind_blob(
            m_statement.get(), index, blob->constData(), int(blob->size()), SQLITE_TRANSIENT));
    else
        check(sqlite3_bind_null(m_statement.get(), index));
}

void SqliteStatement::bindAll(std::initializer_list<backend::Value> values)
{
    // SQLite numbers parameters from 1. A list shorter than the parameters leaves the later ones
    // with their earlier values.
    int index = 1;
    for (const backend::Value& value : values)
        bind(index++, value);
}

void SqliteStatement::run()
{
    const int result = sqlite3_step(m_statement.get());
    // Resetting before the check leaves the statement ready for new values even after a failure.
    // The bindings stay.
    sqlite3_reset(m_statement.get());
    if (result != SQLITE_DONE && result != SQLITE_ROW)
        fail(m_handle);
}

void SqliteStatement::run(std::initializer_list<backend::Value> values)
{
    bindAll(values);
    run();
}

bool SqliteStatement::next()
{
    const int result = sqlite3_step(m_statement.get());
    if (result == SQLITE_ROW)
        return true;
    // Past the last row the statement is not reset here, so the caller must call reset() before
    // binding new values, which SQLite otherwise refuses.
    if (result != SQLITE_DONE) {
        sqlite3_reset(m_statement.get());
        fail(m_handle);
    }
    return false;
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_statement.get());
    // A reset alone keeps the old values; cleared parameters read as NULL until bound again.
    sqlite3_clear_bindings(m_statement.get());
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement.get(), column) == SQLITE_NULL;
}

double SqliteStatement::doubleValue(int column) const
{
    return sqlite3_column_double(m_statement.get(), column);
}

QString SqliteStatement::textValue(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement.get(), column));
    // The length is asked for after the text, since fetching the text may convert the value and
    // change its size. SQL NULL gives a null QString.
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_statement.get(), column)) : QString();
}

SqliteTransaction::SqliteTransaction(sqlite3* handle)
    : m_handle(handle)
{
    // IMMEDIATE takes the write lock at once, so a competing writer shows up here and not halfway
    // through the writes.
    execute(handle, "BEGIN IMMEDIATE");
}

// A COMMIT or ROLLBACK that a statement ran on the way has ended the transaction already;
// nothing is left to end then. A rollback keeps the session, as every rollback of the server.
SqliteTransaction::~SqliteTransaction()
{
    if (m_open && !sqlite3_get_autocommit(m_handle))
        endTransactionQuietly(m_handle, "ROLLBACK");
}

void SqliteTransaction::commit()
{
    m_open = false;
    if (!sqlite3_get_autocommit(m_handle))
        endTransaction(m_handle, "COMMIT");
}

SqliteSavepoint::SqliteSavepoint(sqlite3* handle, const char* name)
    : m_handle(handle)
    , m_name(name)
{
    execute(handle, QByteArray("SAVEPOINT " + m_name).constData());
}

SqliteSavepoint::~SqliteSavepoint()
{
    if (!m_open)
        return;
    // ROLLBACK TO undoes the changes but leaves the savepoint on the stack, so RELEASE must
    // follow. Errors are ignored because a destructor must not throw.
    const QByteArray rollback = "ROLLBACK TO " + m_name + "; RELEASE " + m_name;
    sqlite3_exec(m_handle, rollback.constData(), nullptr, nullptr, nullptr);
}

void SqliteSavepoint::release()
{
    execute(m_handle, QByteArray("RELEASE " + m_name).constData());
    // Reached only when RELEASE succeeded; after a failure the destructor still rolls back.
    m_open = false;
}

} // namespace erpdb::schema
