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
    // Every distinct bind name, upper case, in order of first occurrence.
    QStringList slotNames;
    // The server's parameters $1, $2, ...: the bind (index in slotNames) each one carries, and
    // whether it travels in the bind's own type or untyped, for the server to type by its place.
    struct Parameter {
        qsizetype slot = 0;
        bool typed = true;
        bool operator==(const Parameter&) const = default;
    };
    std::vector<Parameter> parameters;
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
// them (SCHEMA.PACKAGE.ROUTINE is schema.package__routine; one that reads a row by its argument is
// written in place as the sub-query of inlineRoutineCall), DECODE a CASE in the type of its first
// result (a bind that is a later result travels untyped, as the server converts it), NVL a COALESCE, '' a
// null, DELETE gets its FROM and a sub-query in FROM its alias; an anonymous block becomes its
// statements, procedures CALLed. What it cannot translate raises a ServerError.
ServerSql translateForServer(const QString& statement, const DialectOptions& options = {});

// The server's name of a routine known to the ERP by FULLNAME (SCHEMA.PACKAGE.ROUTINE or
// SCHEMA.ROUTINE, any case).
QString serverRoutineName(const QString& fullName);

} // namespace pgdb
