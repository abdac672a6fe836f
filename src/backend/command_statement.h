#pragma once

#include "backend/statement.h"

namespace backend {

// A statement that returns no rows: what such a statement answers about its (empty) result.
class CommandStatement : public Statement {
public:
    bool isQuery() const override { return false; }
    bool next() override { return false; }
    int columnCount() const override { return 0; }
    QString columnName(int) const override { return {}; }
    ColumnType columnType(int) const override { return ColumnType::Unknown; }
    Value value(int) const override { return std::monostate(); }
};

} // namespace backend
