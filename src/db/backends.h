#pragma once

#include "backend/connection.h"

#include <QString>

#include <memory>

namespace db {

// Whether SERVERNAME names a PostgreSQL server: a URI "postgresql://…" or "postgres://…", or
// libpq's "key=value …" form. Anything else is the file of an embedded database.
bool namesServer(const QString& serverName);

// Logs USER in to the database SERVERNAME names, through the client that serves it. A server name
// that holds a password is refused with a db::Error, before anything is sent.
std::unique_ptr<backend::Connection> openConnection(
    const QString& serverName, const QString& user, const QString& password);

// Works on the connection a host handed over, through the client its tag names. A handle without
// a tag this client knows raises ORA-01012, as a connection that is not logged on.
std::unique_ptr<backend::Connection> adoptConnection(const MpConnectionHandle& handle);

} // namespace db
