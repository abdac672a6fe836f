#pragma once

#include "backend/server_error.h"

struct pg_result;
struct pg_conn;

namespace pgdb {

// The fields of a PostgreSQL error that the server's messages are built from.
struct ErrorReport {
    QString sqlState;
    QString message;
    QString schema;
    QString table;
    QString column;
    QString constraint;
};

// The error a failed result reports, with the connection's message when the result has none
// (the connection was lost).
ErrorReport errorReportOf(const pg_result* result, const pg_conn* connection);

// The error in the ERP server's words: "ORA-00942: table or view does not exist". An error that
// the server's own routines raise ("ORA-20001: …") passes through as it is.
backend::ServerError serverErrorOf(const ErrorReport& report);

// A connection that could not be opened: ORA-01017 for a login that the server refused, ORA-12154
// for a server that cannot be reached.
backend::ServerError loginErrorOf(const pg_conn* connection);

} // namespace pgdb
