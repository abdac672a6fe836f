#pragma once

#include "backend/connection.h"
#include "erpdb/session_state.h"

#include <QString>

#include <memory>

struct sqlite3;

namespace erpdb {

// A session on an embedded ERP database: a SQLite handle with the server's dialect, routines
// and per-session state (user, company, role) installed on it.
class Connection final : public backend::Connection {
public:
    // Opens an existing ERP database file and logs USER in. Wrong credentials raise ORA-01017.
    static std::unique_ptr<Connection> open(
        const QString& file, const QString& user, const QString& password);
    // Works on a handle opened elsewhere. The handle is not owned: destroying the connection
    // leaves it open. The dialect is installed on the handle if it is not there yet.
    static std::unique_ptr<Connection> adopt(sqlite3* handle);

    ~Connection() override;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* sqliteHandle() const { return m_handle; }
    const MpConnectionHandle* handle() const override { return &m_handover; }
    bool ownsHandle() const override { return m_owned; }

    // A connection that opened the file waits defaultLockTimeoutMilliseconds; one that adopted a
    // handle keeps the host's setting until told otherwise.
    void setLockTimeout(int milliseconds) override;

    std::unique_ptr<backend::Statement> prepare(const QString& sql) override;

    QString user() const override;
    // The session's state as the server keeps it for this handle.
    SessionState session() const;

    void setServerClockOffset(double days) override;

    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;

private:
    Connection(sqlite3* handle, bool owned);
    sqlite3* m_handle;
    bool m_owned;
    MpConnectionHandle m_handover;
};

} // namespace erpdb
