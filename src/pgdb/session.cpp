#include "pgdb/session.h"

#include "pgdb/pg_result.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>

namespace pgdb {

namespace {

using Result = PgResult;

bool succeeded(const PGresult* result)
{
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

constexpr Oid textOid = 25;

// The parameter a "could not determine data type of parameter $N" error names, 0-based; -1 for
// another error.
int untypedParameter(const PGresult* result)
{
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const char* message = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    if (!state || !message || qstrcmp(state, "42P18") != 0)
        return -1;
    const char* number = std::strchr(message, '$');
    return number ? std::atoi(number + 1) - 1 : -1;
}

} // namespace

bool Session::inTransaction() const
{
    const PGTransactionStatusType status = PQtransactionStatus(m_connection);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

bool Session::connectionUsable() const
{
    return PQstatus(m_connection) == CONNECTION_OK;
}

void Session::runCommand(const char* sql)
{
    Result result(PQexec(m_connection, sql));
    if (!succeeded(result.get()))
        throw serverErrorOf(errorReportOf(result.get(), m_connection));
}

pg_result* Session::run(const QByteArray& sql, Parameters parameters)
{
    // Inside a transaction a failed statement must leave the work before it in place.
    const bool guarded = inTransaction();
    if (guarded)
        runCommand("SAVEPOINT mp_statement");
    auto execute = [&] {
        return Result(PQexecParams(m_connection, sql.constData(), int(parameters.values.size()),
            parameters.types.data(), parameters.values.data(), parameters.lengths.data(),
            parameters.formats.data(), 0));
    };
    Result result = execute();
    // Text travels untyped so that the server reads it as the place it is used wants it. Where
    // nothing tells ("… :v IS NULL"), it is text, as a literal would be.
    for (int parameter = untypedParameter(result.get()); parameter >= 0
         && std::size_t(parameter) < parameters.types.size() && parameters.types[std::size_t(parameter)] == 0;
         parameter = untypedParameter(result.get())) {
        parameters.types[std::size_t(parameter)] = textOid;
        if (guarded)
            runCommand("ROLLBACK TO SAVEPOINT mp_statement");
        result = execute();
    }
    if (!succeeded(result.get())) {
        const ErrorReport report = errorReportOf(result.get(), m_connection);
        result.reset();
        if (guarded && connectionUsable())
            runCommand("ROLLBACK TO SAVEPOINT mp_statement; RELEASE SAVEPOINT mp_statement");
        throw serverErrorOf(report);
    }
    if (guarded)
        runCommand("RELEASE SAVEPOINT mp_statement");
    return result.release();
}

} // namespace pgdb
