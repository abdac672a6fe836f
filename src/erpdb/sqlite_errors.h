#pragma once

#include "backend/server_error.h"

struct sqlite3;

namespace erpdb {

// The handle's last SQLite error in the server's words: "no such table" becomes ORA-00942,
// a unique index violation ORA-00001 with the index's name, and so on. Errors raised by the
// server's own functions ("ORA-01476: ...") keep their code.
backend::ServerError serverErrorFor(sqlite3* handle);

// ORA-00900 for an expression deeper than SQLite parses, whoever finds it first.
backend::ServerError expressionNestedTooDeeply();

// Whether an SQLite result code says that another session holds a lock (ORA-00054).
bool isLockError(int resultCode);

} // namespace erpdb
