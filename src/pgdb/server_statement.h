#pragma once

#include "backend/statement.h"
#include "pgdb/pg_result.h"
#include "pgdb/server_dialect.h"

#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

namespace pgdb {

class Session;

// A statement of the ERP server's dialect run on a PostgreSQL connection. Binds travel typed:
// numbers as NUMERIC in the shortest text that reads back the same double, dates as timestamps,
// text untyped so that the server takes it as the column or function wants it (an empty text is
// null), bytes as bytea. Every number of a result is a double, dates are day numbers, and column
// names come in capitals.
class ServerStatement final : public backend::Statement {
public:
    ServerStatement(Session& session, ServerSql sql);
    ~ServerStatement() override;

    QStringList parameterNames() const override { return m_sql.slotNames; }
    void bind(const QString& name, const backend::Value& value) override;
    void bindDate(const QString& name, double days) override;
    void clearBindings() override;

    bool isQuery() const override { return m_sql.isQuery; }
    void execute() override;
    bool next() override;

    int columnCount() const override;
    QString columnName(int column) const override;
    backend::ColumnType columnType(int column) const override;
    backend::Value value(int column) const override;

    qint64 rowsAffected() const override { return m_rowsAffected; }

private:
    struct Slot {
        bool bound = false;
        unsigned int type = 0; // the server's type, 0 to let it infer
        QByteArray text;
        bool null = true;
        bool binary = false;
    };
    Slot& slotNamed(const QString& name);

    Session& m_session;
    ServerSql m_sql;
    std::vector<Slot> m_slots;
    PgResult m_result;
    int m_row = -1;
    int m_rows = 0;
    qint64 m_rowsAffected = 0;
    std::vector<unsigned int> m_columnTypes;
};

} // namespace pgdb
