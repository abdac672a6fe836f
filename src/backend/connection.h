#pragma once

#include "backend/connection_handle.h"
#include "backend/statement.h"

#include <QString>

#include <memory>

namespace backend {

// A session on the ERP's database, whichever client speaks to it: the embedded file or a server.
// Statements are written in the server's dialect; each backend translates them, runs its own
// routines and raises errors as ServerError in the server's style.
class Connection {
public:
    virtual ~Connection() = default;

    // The connection as a host hands it over; valid while this object lives.
    virtual const MpConnectionHandle* handle() const = 0;
    // False for a connection adopted from a host, which is left open when this object goes.
    virtual bool ownsHandle() const = 0;

    // How long a statement waits for another session's lock before it raises ORA-00054.
    static constexpr int defaultLockTimeoutMilliseconds = 5000;
    virtual void setLockTimeout(int milliseconds) = 0;

    // Translates one statement of the server's dialect (or one anonymous block) and prepares it.
    // Statements outside the dialect raise a ServerError naming what was not understood.
    virtual std::unique_ptr<Statement> prepare(const QString& sql) = 0;
    // Prepares and runs a statement that takes no parameters.
    void execute(const QString& sql) { prepare(sql)->execute(); }

    // The logged-in user, as USER returns it.
    virtual QString user() const = 0;

    // Shifts SYSDATE by a number of days for this session, so that tests can put the server's
    // clock where they need it.
    virtual void setServerClockOffset(double days) = 0;

    // Transactions. Outside one, every statement commits by itself. begin() inside a
    // transaction raises ORA-01453; commit() and rollback() outside one do nothing.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
};

} // namespace backend
