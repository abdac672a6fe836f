#pragma once

#include "erpdb/session_state.h"
#include "erpdb/value.h"

#include <QString>

#include <memory>

struct sqlite3;

namespace erpdb {

class Statement;

// A session on an embedded ERP database: a SQLite handle with the server's dialect, routines
// and per-session state (user, company, role) installed on it.
class Connection {
public:
    // Opens an existing ERP database file and logs USER in. Wrong credentials raise ORA-01017.
    static std::unique_ptr<Connection> open(
        const QString& file, const QString& user, const QString& password);
    // Works on a handle opened elsewhere. The handle is not owned: destroying the connection
    // leaves it open. The dialect is installed on the handle if it is not there yet.
    static std::unique_ptr<Connection> adopt(sqlite3* handle);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const;
    bool ownsHandle() const;

    // How long a statement waits for another session's lock on the file before it raises
    // ORA-00054. A connection that opened the file waits defaultLockTimeoutMilliseconds; one that
    // adopted a handle keeps the host's setting until told otherwise.
    static constexpr int defaultLockTimeoutMilliseconds = 5000;
    void setLockTimeout(int milliseconds);

    // Translates one statement of the server's dialect (or one anonymous block) and prepares it.
    // Statements outside the dialect raise a ServerError naming what was not understood.
    std::unique_ptr<Statement> prepare(const QString& sql);

    // Prepares and runs a statement that takes no parameters.
    void execute(const QString& sql);

    // The logged-in user, as USER returns it.
    QString user() const;
    // The session's state as the server keeps it for this handle.
    SessionState session() const;

    // Shifts SYSDATE by a number of days on this handle, so that tests can put the server's
    // clock where they need it.
    void setServerClockOffset(double days);

    // Transactions. Outside one, every statement commits by itself. begin() inside a
    // transaction raises ORA-01453; commit() and rollback() outside one do nothing.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;

private:
    Connection(sqlite3* handle, bool owned);
    sqlite3* m_handle;
    bool m_owned;
};

} // namespace erpdb
