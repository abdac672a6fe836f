#pragma once

#include <QString>
#include <QStringList>

namespace pgdb {

// One statement of the ERP server's dialect in PostgreSQL's words.
struct ServerSql {
    enum class Kind { Sql, Commit, Rollback };
    Kind kind = Kind::Sql;
    QString sql;
    // Every distinct bind name, upper case, in order of first occurrence: $1, $2, ...
    QStringList slotNames;
    bool isQuery = false;
};

// Translates STATEMENT token by token on the dialect's tokenizer: binds become $n, SYSDATE the
// session's local time, USER the login in capitals, DELETE gets its FROM, and quoted names in
// capitals the server's folded names. What it cannot translate raises a ServerError.
ServerSql translateForServer(const QString& statement);

} // namespace pgdb
