/*
 * Chooses between the embedded and the PostgreSQL client and gives callers the common
 * backend::Connection. A new login is sorted by the form of the server name, an adopted connection
 * by the tag in its handle.
 */
#include "db/backends.h"

#include "backend/server_error.h"
#include "db/error.h"
#include "erpdb/connection.h"
#include "pgdb/server_connection.h"

#include <QRegularExpression>

namespace db {

bool namesServer(const QString& serverName)
{
    const QString name = serverName.trimmed();
    if (name.startsWith(u"postgresql://") || name.startsWith(u"postgres://"))
        return true;
    // libpq's keyword form: "host=… dbname=…"; a file name has no "keyword=" before any blank.
    static const QRegularExpression keywordForm(QStringLiteral("^[A-Za-z_]+\\s*="));
    // "host=db1 dbname=erp" matches at its first word; "C:/data/erp.db" does not, since a colon
    // follows the letter. A file name such as "a=b.db" counts as a server.
    return keywordForm.match(name).hasMatch();
}

std::unique_ptr<backend::Connection> openConnection(
    const QString& serverName, const QString& user, const QString& password)
{
    if (namesServer(serverName)) {
        // A server name is shown and kept wherever the database is named.
        if (pgdb::holdsPassword(serverName))
            throw Error(QStringLiteral("the server name holds a password: give the password as the login's, "
                                       "in PGPASSWORD or in ~/.pgpass, never in the server name"));
        return pgdb::ServerConnection::open(serverName, user, password);
    }
    return erpdb::Connection::open(serverName, user, password);
}

std::unique_ptr<backend::Connection> adoptConnection(const MpConnectionHandle& handle)
{
    // The handle carries an untyped pointer, so the tag alone tells which cast is right. Unknown,
    // or a value outside the enumeration, reaches the throw below.
    switch (backend::kindOf(handle)) {
    case backend::ConnectionKind::Embedded:
        return erpdb::Connection::adopt(static_cast<sqlite3*>(handle.connection));
    case backend::ConnectionKind::Server:
        return pgdb::ServerConnection::adopt(static_cast<pg_conn*>(handle.connection));
    case backend::ConnectionKind::Unknown:
        break;
    }
    throw backend::ServerError(1012, QStringLiteral("not logged on"));
}

} // namespace db
