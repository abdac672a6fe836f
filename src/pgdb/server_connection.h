#pragma once

#include "backend/connection.h"
#include "pgdb/server_dialect.h"
#include "pgdb/session.h"

#include <QString>

#include <memory>

struct pg_conn;

namespace pgdb {

// A session on an ERP database kept by a PostgreSQL server, spoken to through libpq.
// Whether CONNECTIONSTRING carries a password of its own (user:password@ in a URI, or a password
// parameter or keyword).
bool holdsPassword(const QString& connectionString);

class ServerConnection final : public backend::Connection {
public:
    // Connects to the server that CONNECTIONSTRING names (a URI "postgresql://…" or libpq's
    // "key=value" form) as USER with PASSWORD; an empty USER or PASSWORD leaves them to the
    // connection string, PGUSER/PGPASSWORD and the password file, as libpq users expect. A login
    // the server refuses raises ORA-01017, a server that cannot be reached ORA-12154.
    static std::unique_ptr<ServerConnection> open(
        const QString& connectionString, const QString& user, const QString& password);
    // Works on a connection opened elsewhere, which it leaves open when it goes.
    static std::unique_ptr<ServerConnection> adopt(pg_conn* connection);

    ~ServerConnection() override;
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    pg_conn* serverHandle() const { return m_session.connection(); }
    const MpConnectionHandle* handle() const override { return &m_handover; }
    bool ownsHandle() const override { return m_owned; }

    void setLockTimeout(int milliseconds) override;
    std::unique_ptr<backend::Statement> prepare(const QString& sql) override;
    QString user() const override;
    void setServerClockOffset(double days) override;

    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;

private:
    ServerConnection(pg_conn* connection, bool owned);
    void enableRole(const QString& role, const QString& password);
    mutable Session m_session;
    bool m_owned;
    MpConnectionHandle m_handover;
    DialectOptions m_dialect;
};

} // namespace pgdb
