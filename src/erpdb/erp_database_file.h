#pragma once

#include <QString>

#include <optional>

namespace erpdb {

// Why FILE is no ERP database (it is empty, no database at all, or lacks the ERP's tables), or
// nothing when it is one. Read before logging in, which would otherwise only say that the login
// was refused.
std::optional<QString> whyNotAnErpDatabase(const QString& file);

} // namespace erpdb
