#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace pgdb {

// One statement of the ERP server's dialect in PostgreSQL's words.
struct ServerSql {
    enum class Kind { Sql, Commit, Rollback, SetRole, Block };
    Kind kind = Kind::Sql;
    QString sql;
    // Every distinct bind name, upper case, in order of first occurrence: $1, $2, ...
    QStringList slotNames;
    bool isQuery = false;
    // SetRole: the role, in the server's small letters, and its password as written.
    QString role;
    QString rolePassword;
    // Block: its statements in order, each with its own slots.
    std::vector<ServerSql> steps;
};

struct DialectOptions {
    // SYSDATE runs this many days ahead of the server's clock (tests set it).
    double clockOffsetDays = 0;
};

// Translates STATEMENT token by token on the dialect's tokenizer: binds become $n, SYSDATE the
// session's local time, USER the login in capitals, packaged routines the functions that stand for
// them (SCHEMA.PACKAGE.ROUTINE is schema.package__routine), DECODE a CASE, NVL a COALESCE, '' a
// null, DELETE gets its FROM and a sub-query in FROM its alias; an anonymous block becomes its
// statements, procedures CALLed. What it cannot translate raises a ServerError.
ServerSql translateForServer(const QString& statement, const DialectOptions& options = {});

// The server's name of a routine known to the ERP by FULLNAME (SCHEMA.PACKAGE.ROUTINE or
// SCHEMA.ROUTINE, any case).
QString serverRoutineName(const QString& fullName);

} // namespace pgdb
