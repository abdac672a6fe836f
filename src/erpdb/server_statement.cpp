/*
 * Turns a translated server statement into an object that runs it on SQLite. makeStatement() picks
 * the class by the translation's kind, and the common base holds one value per bind slot, which is
 * copied into the SQLite statement just before it runs. Queries and DML use a single prepared
 * statement, blocks walk a tree of steps inside a transaction or savepoint, and role and
 * transaction commands act on the session or the connection. Callers bind the variables, call
 * execute(), and for a query then call next() before reading values. Failures are raised as
 * ServerError.
 */
#include "erpdb/server_statement.h"

#include "backend/command_statement.h"
#include "backend/server_error.h"
#include "backend/sql_tokenizer.h"
#include "erpdb/handle_state.h"
#include "erpdb/routines.h"
#include "erpdb/server_objects.h"
#include "erpdb/sql_translator.h"
#include "erpdb/sql_values.h"
#include "erpdb/sqlite_errors.h"
#include "erpdb/sqlite_statement.h"

#include <sqlite3.h>

#include <QHash>

#include <optional>

namespace erpdb {

namespace {

SqliteStatementHandle prepareSql(sqlite3* handle, const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    // The byte length is passed along, and the local buffer has to live only until the prepare
    // returns.
    return prepareSqliteOrRaise(handle, utf8.constData(), int(utf8.size()));
}

// Maps a declared column type to a column type by its beginning, so that lengths and suffixes do
// not matter: "VARCHAR2(30)" gives Text and "NUMBER(10,2)" gives Number. SQLite has no declaration
// for an expression, which gives Unknown.
backend::ColumnType typeFromDeclaration(const char* declared)
{
    if (!declared)
        return backend::ColumnType::Unknown;
    const QString type = QString::fromUtf8(declared).trimmed().toUpper();
    if (type.startsWith(u"DATE") || type.startsWith(u"TIMESTAMP"))
        return backend::ColumnType::Date;
    for (const char* number :
        { "NUMBER", "INTEGER", "INT", "REAL", "FLOAT", "DOUBLE", "NUMERIC", "DECIMAL" }) {
        if (type.startsWith(QString::fromLatin1(number)))
            return backend::ColumnType::Number;
    }
    for (const char* text : { "VARCHAR", "NVARCHAR", "CHAR", "NCHAR", "TEXT", "CLOB", "LONG" }) {
        // "LONG RAW" also begins with "LONG", so it is excluded here and falls through to the Blob
        // test below.
        if (type.startsWith(QString::fromLatin1(text)) && type != u"LONG RAW")
            return backend::ColumnType::Text;
    }
    if (type.startsWith(u"BLOB") || type.startsWith(u"RAW") || type == u"LONG RAW")
        return backend::ColumnType::Blob;
    return backend::ColumnType::Unknown;
}

// Bind slots and their values, shared by every kind of statement; without rows unless a kind
// says otherwise.
class StatementBase : public backend::CommandStatement {
public:
    // m_values takes its size from the member m_translation, as the parameter has been moved from
    // by then. That needs m_translation to stay declared before m_values.
    StatementBase(sqlite3* handle, std::shared_ptr<const Translation> translation)
        : m_handle(handle)
        , m_translation(std::move(translation))
        , m_values(size_t(m_translation->slotNames.size()))
    {
    }

    QStringList parameterNames() const override { return m_translation->parameterNames(); }

    void bind(const QString& name, const backend::Value& value) override
    {
        // The name is looked up in capitals, so "id" finds the slot "ID". Slots the translation
        // marks as internal are refused just like unknown names, since callers may not set them.
        const qsizetype slot = m_translation->slotNames.indexOf(name.toUpper());
        if (slot < 0 || m_translation->slotIsInternal[size_t(slot)])
            throw backend::ServerError(1036, QStringLiteral("illegal variable name/number"));
        m_values[size_t(slot)] = value;
    }

    void clearBindings() override
    {
        for (auto& value : m_values)
            value.reset();
    }

    qint64 rowsAffected() const override { return m_rowsAffected; }

protected:
    // Internal slots are exempt because callers cannot bind them; a cursor loop fills its slots
    // while the block runs. A variable bound to an empty Value counts as bound.
    void requireAllBound() const
    {
        for (size_t i = 0; i < m_values.size(); ++i) {
            if (!m_translation->slotIsInternal[i] && !m_values[i])
                throw backend::ServerError(1008, QStringLiteral("not all variables bound"));
        }
    }

    // Slot i goes to SQLite parameter i + 1. The count is the highest parameter number in use, so
    // a block step that mentions only ?1 and ?3 reports 3, and slots 0 to 2 are offered to it. The
    // reset must come first, because SQLite refuses to bind on a statement that is under way;
    // slots without a value then read as NULL.
    void bindSlots(sqlite3_stmt* statement) const
    {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        const int count = sqlite3_bind_parameter_count(statement);
        for (int i = 0; i < count && size_t(i) < m_values.size(); ++i) {
            if (m_values[size_t(i)])
                bindValue(statement, i + 1, *m_values[size_t(i)]);
        }
    }

    // The session as the statement about to run finds it.
    SessionState startStatement() { return loadSession(m_handle); }

    sqlite3* m_handle;
    std::shared_ptr<const Translation> m_translation;
    // An empty optional is a variable nobody has bound, as distinct from one bound to a Value that
    // holds nothing.
    std::vector<std::optional<backend::Value>> m_values;
    qint64 m_rowsAffected = 0;
};

// A query or DML statement: one SQLite statement.
class SqlStatement final : public StatementBase {
public:
    // Preparing here makes invalid SQL fail on creation, and lets isQuery() and the column methods
    // answer before execute().
    SqlStatement(sqlite3* handle, std::shared_ptr<const Translation> translation)
        : StatementBase(handle, std::move(translation))
        , m_statement(prepareSql(handle, m_translation->sql.sql))
    {
    }

    // DML with a RETURNING clause has columns too and so counts as a query.
    bool isQuery() const override { return sqlite3_column_count(m_statement.get()) > 0; }

    // Takes the first step itself, so that errors in starting a query are raised here and not by
    // next(). A first row found that way is kept pending for next() to hand out.
    void execute() override
    {
        requireAllBound();
        bindSlots(m_statement.get());
        m_onRow = false;
        m_pending = false;
        const int result = sqlite3_step(m_statement.get());
        if (result != SQLITE_ROW && result != SQLITE_DONE)
            fail();
        if (isQuery()) {
            m_pending = result == SQLITE_ROW;
            return;
        }
        int last = result;
        while (last == SQLITE_ROW)
            last = sqlite3_step(m_statement.get());
        if (last != SQLITE_DONE)
            fail();
        m_rowsAffected = sqlite3_changes64(m_handle);
        sqlite3_reset(m_statement.get());
        // Reached only after the statement succeeded, so a failed schema change leaves the
        // dialect's translations alone.
        if (m_translation->changesSchema)
            dialectFor(m_handle).forgetTranslations();
    }

    // For a query of two rows, execute() has already stepped to the first: the first call only
    // hands it out, the second steps to the next row, and the third meets the end, resets and
    // returns false.
    bool next() override
    {
        if (m_pending) {
            m_pending = false;
            m_onRow = true;
            return true;
        }
        // Without this test a call past the end would step the reset statement and run the query
        // again from its start.
        if (!m_onRow)
            return false;
        const int result = sqlite3_step(m_statement.get());
        if (result == SQLITE_ROW)
            return true;
        m_onRow = false;
        if (result != SQLITE_DONE)
            fail();
        sqlite3_reset(m_statement.get());
        return false;
    }

    int columnCount() const override { return sqlite3_column_count(m_statement.get()); }

    QString columnName(int column) const override
    {
        const QString name = QString::fromUtf8(sqlite3_column_name(m_statement.get(), column));
        if (m_translation->sql.selectsStar) {
            // Columns that "*" brings in are named as the table declares them; the server
            // reports them in capitals.
            const char* origin = sqlite3_column_origin_name(m_statement.get(), column);
            // A column declared as "name" is reported as "NAME" under "*". An alias that differs
            // from the declared name by more than case is kept as written, and so is an
            // expression, which has no origin.
            if (origin && name.compare(QString::fromUtf8(origin), Qt::CaseInsensitive) == 0)
                return name.toUpper();
        }
        return name;
    }

    backend::ColumnType columnType(int column) const override
    {
        const backend::ColumnType declared
            = typeFromDeclaration(sqlite3_column_decltype(m_statement.get(), column));
        if (declared != backend::ColumnType::Unknown)
            return declared;
        // Hints go by position in the select list. A "*" expands to several columns and would
        // shift those positions, so hints are not used then.
        const auto& hints = m_translation->sql.columnHints;
        if (!m_translation->sql.selectsStar && size_t(column) < hints.size())
            return hints[size_t(column)];
        return backend::ColumnType::Unknown;
    }

    backend::Value value(int column) const override
    {
        // After execute() SQLite may already stand on the first row, but no value is given out
        // until next() has been called.
        if (!m_onRow || column < 0 || column >= columnCount())
            return std::monostate();
        return columnValue(m_statement.get(), column);
    }

private:
    [[noreturn]] void fail()
    {
        // The error is built before the reset, while the handle still describes the failed step.
        backend::ServerError error = serverErrorFor(m_handle);
        sqlite3_reset(m_statement.get());
        m_onRow = false;
        throw error;
    }

    SqliteStatementHandle m_statement;
    bool m_pending = false;
    bool m_onRow = false;
};

// BEGIN ... END; run as one unit: a failure undoes what the block did.
class BlockStatement final : public StatementBase {
public:
    BlockStatement(sqlite3* handle, std::shared_ptr<const Translation> translation)
        : StatementBase(handle, std::move(translation))
    {
        // All steps are prepared up front, so SQL that SQLite cannot prepare stops the block
        // before any step has run.
        prepareSteps(m_translation->steps);
    }

    void execute() override
    {
        requireAllBound();
        SessionState session = startStatement();
        m_rowsAffected = 0;
        // Autocommit is on when no transaction is open; the block then begins its own. Otherwise
        // it sets a savepoint inside the caller's transaction, so that a failure undoes the
        // block's work and keeps what came before it.
        m_ownTransaction = sqlite3_get_autocommit(m_handle) != 0;
        executeSql(m_handle, m_ownTransaction ? "BEGIN" : "SAVEPOINT erp_block");
        try {
            runSteps(session, m_translation->steps);
            // The flag is read again here because a COMMIT or ROLLBACK step may have changed it
            // since the block began. A failure of this last command is undone as well.
            executeSql(m_handle, m_ownTransaction ? "COMMIT" : "RELEASE erp_block");
        } catch (...) {
            undo();
            throw;
        }
    }

private:
    // Prepares the step tree depth first, bodies of loops included. A call without arguments has
    // nothing to prepare and gets no entry.
    void prepareSteps(const std::vector<std::shared_ptr<BlockStep>>& steps)
    {
        for (const auto& step : steps) {
            if (step->kind == BlockStep::Kind::Sql || step->kind == BlockStep::Kind::CursorLoop)
                m_prepared.insert(
                    step.get(), std::make_shared<SqliteStatementHandle>(prepareSql(m_handle, step->sql.sql)));
            else if (step->kind == BlockStep::Kind::Call && !step->argumentsSql.isEmpty())
                m_prepared.insert(step.get(),
                    std::make_shared<SqliteStatementHandle>(prepareSql(m_handle, step->argumentsSql)));
            prepareSteps(step->body);
        }
    }

    void undo() noexcept
    {
        // Some SQLite errors roll the transaction back on their own, and then nothing is left to
        // undo.
        if (sqlite3_get_autocommit(m_handle))
            return;
        // ROLLBACK TO keeps the savepoint itself, so it is released afterwards. Once the block has
        // ended a transaction midway, only the work since that point is undone.
        endTransactionQuietly(m_handle, m_ownTransaction ? "ROLLBACK" : "ROLLBACK TO erp_block");
        if (!m_ownTransaction)
            sqlite3_exec(m_handle, "RELEASE erp_block", nullptr, nullptr, nullptr);
    }

    // The step must have an entry in m_prepared, as the result is dereferenced without a test;
    // call() therefore checks for arguments first.
    sqlite3_stmt* prepared(const BlockStep& step) const { return m_prepared.value(&step)->get(); }

    void run(sqlite3_stmt* statement)
    {
        bindSlots(statement);
        int result;
        // Rows are stepped over and dropped, so a step that yields rows still runs to its end.
        while ((result = sqlite3_step(statement)) == SQLITE_ROW) { }
        if (result != SQLITE_DONE) {
            backend::ServerError error = serverErrorFor(m_handle);
            sqlite3_reset(statement);
            throw error;
        }
        sqlite3_reset(statement);
    }

    // COMMIT and ROLLBACK inside the block end the whole transaction, as on the server; what
    // follows them runs in a transaction of the block's own.
    void endTransaction(const char* how)
    {
        // Releasing the savepoint merges the block's changes into the caller's transaction, which
        // the next command then ends as a whole, including changes made before the block.
        if (!m_ownTransaction)
            executeSql(m_handle, "RELEASE erp_block");
        // The qualifier is needed because this method hides the free function of the same name.
        erpdb::endTransaction(m_handle, how);
        executeSql(m_handle, "BEGIN");
        // From here on execute() finishes with COMMIT and undo() with ROLLBACK, even if the block
        // began as a savepoint. In a block of update, COMMIT, failing update, the first update
        // stays.
        m_ownTransaction = true;
    }

    void runSteps(SessionState& session, const std::vector<std::shared_ptr<BlockStep>>& steps)
    {
        for (const auto& step : steps) {
            switch (step->kind) {
            case BlockStep::Kind::Nothing:
                break;
            case BlockStep::Kind::Commit:
                endTransaction("COMMIT");
                break;
            case BlockStep::Kind::Rollback:
                endTransaction("ROLLBACK");
                break;
            case BlockStep::Kind::Sql:
                run(prepared(*step));
                // Counts add up over loop rounds: an UPDATE that changes 2 rows in a loop over 3
                // rows adds 6.
                m_rowsAffected += sqlite3_changes64(m_handle);
                break;
            case BlockStep::Kind::Call:
                call(session, *step);
                break;
            case BlockStep::Kind::CursorLoop:
                loop(session, *step);
                break;
            }
        }
    }

    // Evaluates the arguments as a one-row query, which lets them be SQL expressions over bind
    // variables, then passes the columns in order to the routine.
    void call(SessionState& session, const BlockStep& step)
    {
        std::vector<backend::Value> arguments;
        if (!step.argumentsSql.isEmpty()) {
            sqlite3_stmt* statement = prepared(step);
            bindSlots(statement);
            if (sqlite3_step(statement) != SQLITE_ROW) {
                backend::ServerError error = serverErrorFor(m_handle);
                sqlite3_reset(statement);
                throw error;
            }
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                arguments.push_back(columnValue(statement, i));
            sqlite3_reset(statement);
        }
        // This copy shows whether the routine changed the session, so that it is saved only when
        // it did. If the routine throws, nothing is saved.
        const SessionState before = session;
        RoutineStatements statements(m_handle);
        RoutineContext context { m_handle, session, statements };
        try {
            step.routine->body(context, arguments);
        } catch (const backend::ServerError&) {
            throw;
        } catch (const std::exception& error) {
            throw backend::ServerError(600,
                QStringLiteral("internal error code, arguments: [%1], [%2]")
                    .arg(step.routine->name, QString::fromUtf8(error.what())));
        }
        if (!session.sameSession(before))
            saveSession(m_handle, session);
    }

    void loop(SessionState& session, const BlockStep& step)
    {
        // The rows are read first, so that the loop's statements cannot change what it visits.
        sqlite3_stmt* statement = prepared(step);
        bindSlots(statement);
        std::vector<std::vector<backend::Value>> rows;
        std::vector<int> columnOfSlot;
        for (const auto& [column, slot] : step.loopSlots) {
            // Columns are matched by name without regard to case, and the last match wins if a
            // name occurs twice. With a query returning NAME, ID and the loop slot (ID, 2), column
            // 1 is read and later stored in slot 2, which statements see as ?3.
            int found = -1;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                if (QString::fromUtf8(sqlite3_column_name(statement, i)).compare(column, Qt::CaseInsensitive)
                    == 0)
                    found = i;
            }
            // Checked before the first step, so a missing column is an error even when the query
            // would find no rows.
            if (found < 0)
                throw backend::ServerError(
                    6550, QStringLiteral("PLS-00302: component '%1' must be declared").arg(column));
            columnOfSlot.push_back(found);
        }
        int result;
        while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
            std::vector<backend::Value> row;
            for (int column : columnOfSlot)
                row.push_back(columnValue(statement, column));
            rows.push_back(std::move(row));
        }
        if (result != SQLITE_DONE) {
            backend::ServerError error = serverErrorFor(m_handle);
            sqlite3_reset(statement);
            throw error;
        }
        // The cursor is finished before the body runs, so a COMMIT or ROLLBACK in the body meets
        // no open query of this loop.
        sqlite3_reset(statement);
        for (const auto& row : rows) {
            for (size_t i = 0; i < row.size(); ++i)
                m_values[size_t(step.loopSlots[i].second)] = row[i];
            runSteps(session, step.body);
        }
    }

    // The keys are addresses of steps held by m_translation, which this statement keeps alive
    // through its shared pointer.
    QHash<const BlockStep*, std::shared_ptr<SqliteStatementHandle>> m_prepared;
    // Whether the block ends with COMMIT or ROLLBACK, or through its savepoint; execute() sets it
    // anew on each run.
    bool m_ownTransaction = false;
};

// Enables a role in the session once its password has been accepted.
class SetRoleStatement final : public StatementBase {
public:
    using StatementBase::StatementBase;

    void execute() override
    {
        requireAllBound();
        SessionState session = startStatement();
        QString password = m_translation->rolePassword;
        // A negative slot means that the password does not come from a bind variable. A bound text
        // replaces the one in the translation; a bound value of another type leaves it.
        if (m_translation->rolePasswordSlot >= 0) {
            const backend::Value& bound = *m_values[size_t(m_translation->rolePasswordSlot)];
            if (const auto* text = std::get_if<QString>(&bound))
                password = *text;
        }
        const QString& role = m_translation->role;
        // The refusals throw before the session is touched, so the role enabled earlier stays in
        // force.
        switch (checkRolePassword(m_handle, role, password)) {
        case RolePasswordCheck::UnknownRole:
            throw backend::ServerError(1919, QStringLiteral("role '%1' does not exist").arg(role));
        case RolePasswordCheck::WrongPassword:
            throw backend::ServerError(
                1979, QStringLiteral("missing or invalid password for role '%1'").arg(role));
        case RolePasswordCheck::Accepted:
            break;
        }
        session.enabledRole = role;
        saveSession(m_handle, session);
    }
};

// Runs transaction control directly on the connection; nothing is prepared or kept between runs.
class TransactionStatement final : public StatementBase {
public:
    using StatementBase::StatementBase;

    void execute() override
    {
        // Quoting lets a savepoint name hold characters or keywords that plain SQL would not
        // accept.
        const QByteArray savepoint = backend::quoteIdentifier(m_translation->savepoint).toUtf8();
        switch (m_translation->kind) {
        case Translation::Kind::Savepoint:
            // Outside a transaction this begins one, as the server's first change would.
            return executeSql(m_handle, ("SAVEPOINT " + savepoint).constData());
        case Translation::Kind::RollbackToSavepoint:
            return endTransaction(m_handle, ("ROLLBACK TO " + savepoint).constData());
        default:
            // SQLite raises an error for COMMIT or ROLLBACK without an open transaction; here it
            // does nothing.
            if (sqlite3_get_autocommit(m_handle))
                return;
            endTransaction(
                m_handle, m_translation->kind == Translation::Kind::Commit ? "COMMIT" : "ROLLBACK");
        }
    }
};

} // namespace

// The constructors of SQL and block statements prepare their text, so this call can raise
// ServerError. The switch has no default, which lets a compiler warn when a new kind is not
// handled.
std::unique_ptr<backend::Statement> makeStatement(
    sqlite3* handle, std::shared_ptr<const Translation> translation)
{
    switch (translation->kind) {
    case Translation::Kind::Sql:
        return std::make_unique<SqlStatement>(handle, std::move(translation));
    case Translation::Kind::Block:
        return std::make_unique<BlockStatement>(handle, std::move(translation));
    case Translation::Kind::SetRole:
        return std::make_unique<SetRoleStatement>(handle, std::move(translation));
    case Translation::Kind::Commit:
    case Translation::Kind::Rollback:
    case Translation::Kind::Savepoint:
    case Translation::Kind::RollbackToSavepoint:
        return std::make_unique<TransactionStatement>(handle, std::move(translation));
    }
    return nullptr;
}

} // namespace erpdb
