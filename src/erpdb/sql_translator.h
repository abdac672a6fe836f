#pragma once

#include "backend/value.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace erpdb {

struct Routine;

// One statement of the server's dialect turned into SQLite SQL.
struct TranslatedSql {
    QString sql;
    // The first SELECT of a query names its columns itself unless it selects "*": then the
    // names come from the tables, and are reported in capitals where they are table columns.
    bool selectsStar = false;
    // Per column of the first SELECT (when it has no "*"): what the expression is known to
    // give, where SQLite cannot tell (SYSDATE, TO_DATE).
    std::vector<backend::ColumnType> columnHints;
};

struct BlockStep;

// A statement of the server's dialect, ready to run: plain SQL, an anonymous block, or one
// of the statements the session handles itself.
struct Translation {
    enum class Kind { Sql, Block, SetRole, Commit, Rollback, Savepoint, RollbackToSavepoint };
    Kind kind = Kind::Sql;
    // Bind slots: every distinct bind name of the statement, upper case, numbered from 1 in
    // the SQLite text (?1, ?2, ...). Internal slots carry a loop's row values in a block.
    QStringList slotNames;
    std::vector<bool> slotIsInternal;
    TranslatedSql sql; // Kind::Sql
    std::vector<std::shared_ptr<BlockStep>> steps; // Kind::Block
    QString role; // Kind::SetRole
    QString rolePassword; // Kind::SetRole, when given in the text
    int rolePasswordSlot = -1; // Kind::SetRole, when bound (0-based slot)
    QString savepoint; // Kind::Savepoint and Kind::RollbackToSavepoint
    bool changesSchema = false; // CREATE, DROP, ALTER

    QStringList parameterNames() const;
};

// One statement of an anonymous block.
struct BlockStep {
    enum class Kind { Sql, Call, Commit, Rollback, Nothing, CursorLoop };
    Kind kind = Kind::Sql;
    TranslatedSql sql; // Sql; the loop's query for CursorLoop
    const Routine* routine = nullptr; // Call
    QString argumentsSql; // Call: "SELECT arg1, arg2" (empty without arguments)
    int argumentCount = 0; // Call
    QString loopVariable; // CursorLoop: the record's name, upper case
    std::vector<std::shared_ptr<BlockStep>> body; // CursorLoop
    // CursorLoop: slot of each "record.COLUMN" the body reads, by column name (upper case)
    std::vector<std::pair<QString, int>> loopSlots;
};

// Turns the server's dialect into SQLite SQL, token by token: names of schema objects,
// packaged routines, the server's functions and pseudo-columns, binds, and the few
// statements SQLite writes differently. What it cannot translate raises a ServerError
// naming the construct.
class SqlTranslator {
public:
    // SCHEMAS: the schema names (upper case) that qualify object names.
    explicit SqlTranslator(QSet<QString> schemas);

    Translation translate(const QString& sql) const;

    // The name under which a routine is known to SQLite (KELVO__PKG_KELVO__GET_EMPRESA).
    static QString sqliteFunctionName(const Routine& routine);

private:
    QSet<QString> m_schemas;
};

} // namespace erpdb
