#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace db {

// Looks NAME up in a parameter list of "NAME=value" lines. Names compare without regard to case,
// the first line with the name wins, and the value is everything after the first '=' (so it may
// hold '=' itself). A line without '=' names no parameter. Empty when no line has the name.
std::optional<QString> parameterValue(const QStringList& lines, QStringView name);

} // namespace db
