#pragma once

#include "backend/value.h"

#include <QString>
#include <QStringList>

namespace backend {

// A prepared statement of the server's dialect: a query, a DML statement, an anonymous block
// or SET ROLE. Parameters are named without regard to case (":empresa" and ":EMPRESA" are one
// parameter) and every occurrence of a name takes the one value bound to it; numbered binds
// (":1") are named "1".
class Statement {
public:
    virtual ~Statement() = default;

    // Distinct parameter names, upper case, in order of first occurrence.
    virtual QStringList parameterNames() const = 0;
    // Binds NAME (without the colon, any case). An unknown name raises ORA-01036. An empty text
    // binds null, as the server keeps no empty texts. Running with a parameter left unbound
    // raises ORA-01008.
    virtual void bind(const QString& name, const Value& value) = 0;
    // Binds a date (days since 30 December 1899, the time of day as the fraction), for a backend
    // whose dates are not numbers.
    virtual void bindDate(const QString& name, double days) { bind(name, days); }
    virtual void clearBindings() = 0;

    // True when the statement returns rows.
    virtual bool isQuery() const = 0;
    // Runs the statement; a query stands before its first row afterwards.
    virtual void execute() = 0;
    // Moves to the next row of a query; false past the last row.
    virtual bool next() = 0;

    virtual int columnCount() const = 0;
    // The column's name as the server reports it (unquoted aliases in upper case).
    virtual QString columnName(int column) const = 0;
    virtual ColumnType columnType(int column) const = 0;
    // The current row's value. Whole numbers may come as qint64; the client turns numbers into
    // doubles.
    virtual Value value(int column) const = 0;

    // Rows changed by the last execute of a DML statement.
    virtual qint64 rowsAffected() const = 0;
};

} // namespace backend
