#pragma once

#include <QByteArray>
#include <QByteArrayList>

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

} // namespace pgdb
