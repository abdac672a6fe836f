/*
 * Runs the steps of a translated block in order, each through a ServerStatement of its own, inside
 * a savepoint or a transaction opened for the block. Values are bound by name to the block as a
 * whole and handed to each step that uses them, so binding comes before execute().
 */
#include "pgdb/server_block.h"

#include "backend/server_error.h"
#include "pgdb/server_statement.h"
#include "pgdb/session.h"

namespace pgdb {

BlockStatement::BlockStatement(Session& session, ServerSql block)
    : m_session(session)
    , m_block(std::move(block))
{
}

void BlockStatement::store(const QString& name, Bound bound)
{
    // Keys are in upper case, so "id" and "ID" name one variable. Binding it again replaces the
    // value.
    const QString key = name.toUpper();
    if (!m_block.slotNames.contains(key))
        throw backend::ServerError(1036, QStringLiteral("illegal variable name/number"));
    m_values[key] = std::move(bound);
}

void BlockStatement::bind(const QString& name, const backend::Value& value)
{
    store(name, { value, false });
}

void BlockStatement::bindDate(const QString& name, double days)
{
    // The flag makes execute() call bindDate() for this value; a double given to bind() stays a
    // plain number.
    store(name, { days, true });
}

void BlockStatement::execute()
{
    // Checked before a transaction or savepoint is opened, so a missing value leaves the session
    // as it was.
    for (const QString& name : m_block.slotNames) {
        if (!m_values.contains(name))
            throw backend::ServerError(1008, QStringLiteral("not all variables bound"));
    }
    // Inside the caller's transaction the block's work is undone to a savepoint; outside one the
    // block has a transaction of its own.
    bool savepoint = m_session.inTransaction();
    m_session.runCommand(savepoint ? "SAVEPOINT mp_block" : "BEGIN");
    try {
        m_rowsAffected = 0;
        for (const ServerSql& step : m_block.steps) {
            switch (step.kind) {
            case ServerSql::Kind::Commit:
            case ServerSql::Kind::Rollback:
                m_session.runCommand(step.kind == ServerSql::Kind::Commit ? "COMMIT" : "ROLLBACK");
                // The steps that follow need a transaction again. The savepoint went with the old
                // one, so from here the block ends with COMMIT or ROLLBACK: if a step fails after
                // an inner COMMIT, the work before that COMMIT stays.
                m_session.runCommand("BEGIN");
                savepoint = false;
                continue;
            case ServerSql::Kind::SetRole:
            case ServerSql::Kind::Block:
                throw backend::ServerError(900, QStringLiteral("invalid SQL statement"));
            case ServerSql::Kind::Sql:
                break;
            }
            // Each statement keeps its own savepoint inside the block's: a statement whose text
            // the server could not type is run again after undoing only itself.
            ServerStatement statement(m_session, step);
            for (const QString& name : step.slotNames) {
                const Bound& bound = m_values.at(name);
                if (bound.date)
                    statement.bindDate(name, std::get<double>(bound.value));
                else
                    statement.bind(name, bound.value);
            }
            statement.execute();
            m_rowsAffected += statement.rowsAffected();
        }
        m_session.runCommand(savepoint ? "RELEASE SAVEPOINT mp_block" : "COMMIT");
    } catch (...) {
        // ROLLBACK TO undoes the work but keeps the savepoint, hence the RELEASE after it. The
        // caller's transaction goes on, and the caller gets the error that stopped the block.
        if (m_session.connectionUsable())
            m_session.runCommand(
                savepoint ? "ROLLBACK TO SAVEPOINT mp_block; RELEASE SAVEPOINT mp_block" : "ROLLBACK");
        throw;
    }
}

} // namespace pgdb
