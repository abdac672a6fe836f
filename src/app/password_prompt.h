#pragma once

#include <QString>

#include <optional>

namespace app {

// Asks for a password on the terminal without echoing it. Nothing when there is no terminal
// (standard input may be carrying the statements).
std::optional<QString> promptPassword(const QString& prompt);

} // namespace app
