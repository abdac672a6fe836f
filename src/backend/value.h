#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

namespace backend {

// One value as the server hands it over or takes it in. Dates travel as doubles: days since
// 30 December 1899 with the time of day as the fraction, which is also how they are stored.
using Value = std::variant<std::monostate, double, qint64, QString, QByteArray>;

inline bool isNull(const Value& value)
{
    return std::holds_alternative<std::monostate>(value);
}

// What a column was declared as, where the server still knows it (tables, not views or unions).
enum class ColumnType { Unknown, Number, Text, Date, Blob };

} // namespace backend
