#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

namespace pgdb {

// The ERP's stored routines in PL/pgSQL and SQL, behaving as the embedded database's. A packaged
// routine SCHEMA.PACKAGE.ROUTINE is schema.package__routine, a plain one SCHEMA.ROUTINE is
// schema.routine, all in small letters; functions are selected, procedures called. Errors are
// raised as "ORA-nnnnn: text", which the client passes on as the server's.
//
// Also kelvo.enable_role(role, password), the server's side of SET ROLE … IDENTIFIED BY: it
// checks the password kept in kelvo.role_password as a crypt() hash of the extension in schema
// CRYPTOSCHEMA (an identifier, quoted as needed).
QByteArrayList serverRoutineStatements(const QByteArray& cryptoSchema);

// What the function SERVERNAME (a server routine name) returns for ARGUMENT (translated SQL), as
// a scalar sub-query that the statement runs in place of the call; empty text for a routine that
// has none. A SQL function that reads a table is never inlined by the planner: each call starts
// an executor of its own, where a sub-query plan is only run again with the new value. The
// routine's own names stay inside a derived table, so that ARGUMENT's names keep naming the
// statement's rows.
QString inlineRoutineCall(const QString& serverName, const QString& argument);

// Date arithmetic in days, as on the ERP's server: date - date is a number of days (PostgreSQL's
// timestamps give an interval) and date ± number moves by days, fractions included. They are
// operators of the schema kelvo_sql, which dateSearchPath puts before pg_catalog so that they
// take the place of PostgreSQL's own for timestamps; intervals keep working as they do.
QByteArray dateArithmeticStatements();

// The search path of every session on an ERP database: the date arithmetic, PostgreSQL's own
// catalog, then the user's and public schemas and the compatibility extension's "oracle".
inline constexpr char dateSearchPath[] = R"(kelvo_sql, pg_catalog, "$user", public, oracle)";

} // namespace pgdb
