#include "erpdb/connection.h"

#include "backend/server_error.h"
#include "backend/statement.h"
#include "erpdb/handle_state.h"
#include "erpdb/server_objects.h"
#include "erpdb/server_statement.h"
#include "erpdb/sql_translator.h"
#include "erpdb/sqlite_errors.h"
#include "erpdb/user_sql_guard.h"

#include <sqlite3.h>

namespace erpdb {

namespace {

// Lets readers run while another session writes: in a write-ahead log, a writer never locks
// readers out. The mode stays in the file. Switching needs the file to itself for a moment: a
// file that another session is using now keeps its mode until a later open.
void useWriteAheadLog(sqlite3* handle)
{
    sqlite3_busy_timeout(handle, 0);
    sqlite3_exec(handle, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(handle, Connection::defaultLockTimeoutMilliseconds);
}

} // namespace

Connection::Connection(sqlite3* handle, bool owned)
    : m_handle(handle)
    , m_owned(owned)
    , m_handover(backend::connectionHandle(backend::ConnectionKind::Embedded, handle))
{
}

Connection::~Connection()
{
    if (m_owned)
        sqlite3_close_v2(m_handle);
    else if (m_handle)
        releaseDialect(m_handle);
}

std::unique_ptr<Connection> Connection::open(
    const QString& file, const QString& user, const QString& password)
{
    sqlite3* handle = nullptr;
    const QByteArray path = file.toUtf8();
    // A session is used by one thread only, the GUI thread: without the connection's own mutex,
    // SQLite does not lock and unlock it around every value read from a row.
    const int result = sqlite3_open_v2(
        path.constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    // The connection owns the handle from here on, also when the open failed.
    std::unique_ptr<Connection> connection(new Connection(handle, true));
    if (result != SQLITE_OK)
        throw backend::ServerError(
            12154, QStringLiteral("TNS:could not resolve the connect identifier specified"));
    useWriteAheadLog(handle);
    // Counted as an adoption, so that a connection of this copy that adopts the handle too
    // leaves the dialect in place when it goes.
    ++dialectFor(handle).connections;
    if (!checkUserPassword(handle, user, password))
        throw backend::ServerError(1017, QStringLiteral("invalid username/password; logon denied"));
    SessionState session;
    session.user = user.trimmed().toUpper();
    saveSession(handle, session);
    return connection;
}

std::unique_ptr<Connection> Connection::adopt(sqlite3* handle)
{
    if (!handle)
        throw backend::ServerError(1012, QStringLiteral("not logged on"));
    ++dialectFor(handle).connections;
    return std::unique_ptr<Connection>(new Connection(handle, false));
}

void Connection::setLockTimeout(int milliseconds)
{
    sqlite3_busy_timeout(m_handle, milliseconds);
}

std::unique_ptr<backend::Statement> Connection::prepare(const QString& sql)
{
    HandleState& state = dialectFor(m_handle);
    // The translation reads the catalogue for the schemas' names: before the guard.
    std::shared_ptr<const Translation> translation = state.translation(sql);
    UserSqlGuard::refuseUncheckedStatement(translation->sql.sql);
    UserSqlGuard guard(m_handle);
    const QString translated = translation->sql.sql;
    std::unique_ptr<backend::Statement> statement
        = guard.prepare([&] { return makeStatement(m_handle, std::move(translation)); });
    guard.checkDefinedQuery(translated);
    return statement;
}

QString Connection::user() const
{
    return session().user;
}

SessionState Connection::session() const
{
    dialectFor(m_handle);
    return loadSession(m_handle);
}

void Connection::setServerClockOffset(double days)
{
    dialectFor(m_handle);
    SessionState session = loadSession(m_handle);
    session.clockOffsetDays = days;
    saveSession(m_handle, session);
}

void Connection::begin()
{
    if (inTransaction())
        throw backend::ServerError(
            1453, QStringLiteral("SET TRANSACTION must be first statement of transaction"));
    executeSql(m_handle, "BEGIN");
}

void Connection::commit()
{
    if (inTransaction())
        endTransaction(m_handle, "COMMIT");
}

void Connection::rollback()
{
    if (inTransaction())
        endTransaction(m_handle, "ROLLBACK");
}

bool Connection::inTransaction() const
{
    return sqlite3_get_autocommit(m_handle) == 0;
}

} // namespace erpdb
