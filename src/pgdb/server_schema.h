#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

struct pg_conn;

namespace pgdb {

// The ERP's schemas as a PostgreSQL server builds them, translated from the one definition the
// embedded database is built from: schemas KELVO... become kelvo..., "SCHEMA.NAME" becomes
// schema.name, and the declared types become the server's (see the translation).
std::vector<std::string> serverSchemaStatements();

// The ERP's tables by their full name in capitals ("KELVO_PEC.LOTE_ABATE"), in creation order.
QStringList erpTableNames();

// Raises ORA-20002 when the database of CONNECTION already holds one of the ERP's schemas.
void refuseDatabaseWithErpSchemas(pg_conn* connection);

// What installServerSchema makes besides the schema.
struct ServerInstallation {
    QString timeZone; // the plant's, for LOCALTIMESTAMP; empty: serverTimeZone()
    QString user; // the ERP user to create (or whose password to set), with PASSWORD
    QString password;
    QString rolePassword; // what kelvo.enable_role('KELVO_USER', …) asks
};

// The plant's time zone by default: the process's TZ when it names a zone, else America/Sao_Paulo.
QString serverTimeZone();

// Installs the ERP's objects on the database of CONNECTION, which must hold none of its schemas,
// in the connection's open transaction: the compatibility extension, the database's settings
// (jit off, ISO dates, the plant's time zone, a search path with orafce's "oracle"), the schemas,
// tables, views, the session table with its per-connection rows, the error texts, the routines,
// the role KELVO_USER with its password and the ERP user, who gets the role. Needs a superuser
// (orafce is not a trusted extension) or a database where orafce is already installed by one.
void installServerSchema(pg_conn* connection, const ServerInstallation& installation);

// Runs SQL (several statements allowed) on CONNECTION; a failure raises the ERP server's error.
void executeOnServer(pg_conn* connection, const QByteArray& sql);

} // namespace pgdb
