/*
 * Opens a libpq connection or adopts one, and turns SQL text into statements that run on it.
 * prepare() translates the text and picks the statement by its kind: transaction control and role
 * changes call back into this connection, blocks and plain SQL go to the session. Statements refer
 * to the connection or its session, so they must not outlive it.
 */
#include "pgdb/server_connection.h"

#include "backend/command_statement.h"
#include "backend/server_error.h"
#include "backend/sql_tokenizer.h"
#include "pgdb/server_block.h"
#include "pgdb/server_dialect.h"
#include "pgdb/server_statement.h"

#include <libpq-fe.h>

#include <functional>

namespace pgdb {

namespace {

// What the client reads results by: dates in ISO style.
void prepareSession(Session& session)
{
    // A server, database or role may have another default, under which the same date would come
    // back as different text.
    session.runCommand("SET DateStyle = ISO");
}

// A statement the client runs itself and that SQL does not name.
class ClientStatement final : public backend::CommandStatement {
public:
    // RUN is called on each execute(). It takes no variables, so bind() refuses whatever name it
    // is given.
    explicit ClientStatement(std::function<void()> run)
        : m_run(std::move(run))
    {
    }
    QStringList parameterNames() const override { return {}; }
    void bind(const QString&, const backend::Value&) override
    {
        throw backend::ServerError(1036, QStringLiteral("illegal variable name/number"));
    }
    void clearBindings() override { }
    void execute() override { m_run(); }
    qint64 rowsAffected() const override { return 0; }

private:
    std::function<void()> m_run;
};

} // namespace

ServerConnection::ServerConnection(pg_conn* connection, bool owned)
    : m_session(connection)
    , m_owned(owned)
    , m_handover(backend::connectionHandle(backend::ConnectionKind::Server, connection))
{
}

ServerConnection::~ServerConnection()
{
    // An adopted connection stays open for its host. The session is a member and still exists
    // while this body runs.
    if (m_owned)
        PQfinish(m_session.connection());
}

bool holdsPassword(const QString& connectionString)
{
    const QByteArray text = connectionString.trimmed().toUtf8();
    // The parser lists the options it knows and leaves those the string does not mention without a
    // value, so "host=db" still yields a password entry, with a null value. A string it cannot
    // parse gives null, and the answer is false.
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(text.constData(), nullptr), &PQconninfoFree);
    for (const PQconninfoOption* option = options.get(); option && option->keyword; ++option) {
        if (qstrcmp(option->keyword, "password") == 0 && option->val && *option->val)
            return true;
    }
    return false;
}

std::unique_ptr<ServerConnection> ServerConnection::open(
    const QString& connectionString, const QString& user, const QString& password)
{
    // The arrays below hold bare pointers into these byte arrays, which must therefore live until
    // the connect call returns.
    const QByteArray dbname = connectionString.trimmed().toUtf8();
    // The ERP's user names are read without regard to case; the server keeps its roles in small
    // letters.
    const QByteArray userName = user.trimmed().toLower().toUtf8();
    // Not trimmed, unlike the user name: spaces may belong to a password.
    const QByteArray secret = password.toUtf8();
    std::vector<const char*> keywords { "dbname" };
    std::vector<const char*> values { dbname.constData() };
    // Given here, they override what the connection string says.
    if (!userName.isEmpty()) {
        keywords.push_back("user");
        values.push_back(userName.constData());
    }
    if (!secret.isEmpty()) {
        keywords.push_back("password");
        values.push_back(secret.constData());
    }
    keywords.push_back("application_name");
    values.push_back("materia-prima");
    // libpq finds the end of both arrays by a null entry.
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    // The 1 lets libpq expand dbname as a whole connection string or URI; otherwise it would be
    // taken as a plain database name.
    PGconn* handle = PQconnectdbParams(keywords.data(), values.data(), 1);
    // Wrapped before the status is checked, since libpq wants PQfinish for a failed connection
    // too. The error is built from the handle before unwinding closes it.
    std::unique_ptr<ServerConnection> connection(new ServerConnection(handle, true));
    if (!handle || PQstatus(handle) != CONNECTION_OK)
        throw loginErrorOf(handle);
    PQsetClientEncoding(handle, "UTF8");
    prepareSession(connection->m_session);
    // A connection of its own waits a bounded time for other sessions' locks; an adopted one keeps
    // the host's setting until told otherwise.
    connection->setLockTimeout(defaultLockTimeoutMilliseconds);
    return connection;
}

std::unique_ptr<ServerConnection> ServerConnection::adopt(pg_conn* connection)
{
    // Refused before an object exists; the caller keeps its connection in either case.
    if (!connection || PQstatus(connection) != CONNECTION_OK)
        throw backend::ServerError(1012, QStringLiteral("not logged on"));
    std::unique_ptr<ServerConnection> adopted(new ServerConnection(connection, false));
    prepareSession(adopted->m_session);
    return adopted;
}

void ServerConnection::setLockTimeout(int milliseconds)
{
    // PostgreSQL reads a number without a unit as milliseconds, and 0 turns the limit off. SET
    // takes no bound parameters, so the number goes into the text.
    m_session.runCommand(
        QByteArrayLiteral("SET lock_timeout = ").append(QByteArray::number(milliseconds)).constData());
}

std::unique_ptr<backend::Statement> ServerConnection::prepare(const QString& sql)
{
    ServerSql translated = translateForServer(sql, m_dialect);
    switch (translated.kind) {
    case ServerSql::Kind::Commit:
        return std::make_unique<ClientStatement>([this] { commit(); });
    case ServerSql::Kind::Rollback:
        return std::make_unique<ClientStatement>([this] { rollback(); });
    case ServerSql::Kind::SetRole:
        // Role and password are copied into the closure because the translated text is gone by the
        // time it runs.
        return std::make_unique<ClientStatement>(
            [this, role = translated.role, password = translated.rolePassword] {
                enableRole(role, password);
            });
    case ServerSql::Kind::Block:
        return std::make_unique<BlockStatement>(m_session, std::move(translated));
    case ServerSql::Kind::Sql:
        break;
    }
    return std::make_unique<ServerStatement>(m_session, std::move(translated));
}

QString ServerConnection::user() const
{
    const char* name = PQuser(m_session.connection());
    // Gives the name back in the ERP's capitals: a login as "Demo" is sent as "demo" and reported
    // as "DEMO".
    return name ? QString::fromUtf8(name).toUpper() : QString();
}

void ServerConnection::setServerClockOffset(double days)
{
    // The translation in prepare() reads this, so set it before preparing the statements that
    // depend on it.
    m_dialect.clockOffsetDays = days;
}

void ServerConnection::enableRole(const QString& role, const QString& password)
{
    // PostgreSQL's SET ROLE asks no password: the database's own function checks it first.
    ServerStatement statement(
        m_session, translateForServer(QStringLiteral("SELECT kelvo.enable_role(:ROLE, :PASSWORD)")));
    statement.bind(QStringLiteral("ROLE"), role);
    statement.bind(QStringLiteral("PASSWORD"), password);
    statement.execute();
    // Reached only if the check above did not throw. A role name cannot be bound as a value, so it
    // is quoted into the text.
    m_session.runCommand((QStringLiteral("SET ROLE ") + backend::quoteIdentifier(role)).toUtf8().constData());
}

void ServerConnection::begin()
{
    // PostgreSQL itself would only warn about a second BEGIN and carry on in the same transaction.
    if (inTransaction())
        throw backend::ServerError(
            1453, QStringLiteral("SET TRANSACTION must be first statement of transaction"));
    m_session.runCommand("BEGIN");
}

void ServerConnection::commit()
{
    // Without a transaction nothing is sent, so a COMMIT with no work before it succeeds quietly.
    if (inTransaction())
        m_session.runCommand("COMMIT");
}

void ServerConnection::rollback()
{
    if (inTransaction())
        m_session.runCommand("ROLLBACK");
}

bool ServerConnection::inTransaction() const
{
    return m_session.inTransaction();
}

} // namespace pgdb
