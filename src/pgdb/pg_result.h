#pragma once

#include <memory>

struct pg_result;

namespace pgdb {

struct PgResultClear {
    void operator()(pg_result* result) const;
};

// A libpq result, cleared when its owner goes.
using PgResult = std::unique_ptr<pg_result, PgResultClear>;

} // namespace pgdb
