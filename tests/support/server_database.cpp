/*
 * Gives tests databases of their own on a PostgreSQL cluster whose URI stands in a file that an
 * environment variable names. SQL goes through runOnServer, which connects afresh for each call
 * and ends the process on failure. A ServerDatabase is created and dropped through the postgres
 * database and prepared through a connection to itself.
 */
#include "server_database.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <libpq-fe.h>

#include <atomic>

namespace testsupport {

QString serverUri()
{
    QFile file(qEnvironmentVariable("MP_TEST_SERVER_URI_FILE"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).trimmed();
}

QString serverUri(const QString& database, const QString& user)
{
    QString uri = serverUri();
    uri.replace(QRegularExpression(QStringLiteral("^postgresql:///[^?]*")),
        QStringLiteral("postgresql:///") + database);
    if (!user.isEmpty())
        uri.replace(
            QRegularExpression(QStringLiteral("([?&])user=[^&]*")), QStringLiteral("\\1user=") + user);
    return uri;
}

void runOnServer(const QString& database, const QString& sql)
{
    const QString uri = serverUri(database);
    if (uri.isEmpty())
        qFatal("no test server: run the test through ctest, which starts the private cluster");
    PGconn* connection = PQconnectdb(uri.toUtf8().constData());
    if (PQstatus(connection) != CONNECTION_OK)
        qFatal("cannot reach the test server: %s", PQerrorMessage(connection));
    PGresult* result = PQexec(connection, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        qFatal("%s: %s", qPrintable(sql.left(200)), PQerrorMessage(connection));
    PQclear(result);
    PQfinish(connection);
}

ServerDatabase::ServerDatabase()
{
    static std::atomic<int> count { 0 };
    // The name goes into SQL unquoted, hence lower case and plain characters only. The process id
    // separates test programs running at once, the counter the objects within one: My-Test in
    // process 12 gives mp_test_mytest_12_1.
    m_name = QStringLiteral("mp_test_%1_%2_%3")
                 .arg(QCoreApplication::applicationName().toLower().remove(
                     QRegularExpression(QStringLiteral("[^a-z0-9_]"))))
                 .arg(QCoreApplication::applicationPid())
                 .arg(++count);
    // CREATE DATABASE cannot run inside a transaction, and statements sent together share one, so
    // it goes alone.
    runOnServer(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1").arg(m_name));
    runOnServer(m_name,
        QStringLiteral(
            "CREATE EXTENSION orafce; ALTER DATABASE %1 SET search_path = \"$user\", public, oracle")
            .arg(m_name));
}

ServerDatabase::~ServerDatabase()
{
    // FORCE ends sessions still open on the database, which would otherwise make the drop fail.
    runOnServer(
        QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
}

} // namespace testsupport
