/*
 * Frees a libpq result with PQclear when its PgResult owner goes.
 */
#include "pgdb/pg_result.h"

#include <libpq-fe.h>

namespace pgdb {

void PgResultClear::operator()(pg_result* result) const
{
    PQclear(result);
}

} // namespace pgdb
