#pragma once

#include "backend/statement.h"

#include <memory>

struct sqlite3;

namespace erpdb {

struct Translation;

// The Statement that runs a translated statement on HANDLE: SQLite statements are prepared
// here, so that a missing table or column is reported before anything runs.
std::unique_ptr<backend::Statement> makeStatement(
    sqlite3* handle, std::shared_ptr<const Translation> translation);

} // namespace erpdb
