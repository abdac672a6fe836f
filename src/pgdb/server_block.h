#pragma once

#include "backend/command_statement.h"
#include "pgdb/server_dialect.h"

#include <map>

namespace pgdb {

class Session;

// An anonymous block, run statement by statement as one statement: a failure undoes what the
// block did before it (and no more), and COMMIT or ROLLBACK among its statements ends the
// session's transaction there, as on the ERP's server.
class BlockStatement final : public backend::CommandStatement {
public:
    BlockStatement(Session& session, ServerSql block);

    QStringList parameterNames() const override { return m_block.slotNames; }
    void bind(const QString& name, const backend::Value& value) override;
    void bindDate(const QString& name, double days) override;
    void clearBindings() override { m_values.clear(); }

    void execute() override;
    qint64 rowsAffected() const override { return m_rowsAffected; }

private:
    struct Bound {
        backend::Value value;
        bool date = false;
    };
    void runSteps();
    void store(const QString& name, Bound bound);

    Session& m_session;
    ServerSql m_block;
    std::map<QString, Bound> m_values;
    qint64 m_rowsAffected = 0;
};

} // namespace pgdb
