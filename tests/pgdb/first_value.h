#pragma once

// Header only: the first value a statement of the server tests reads.

#include "backend/connection.h"
#include "backend/statement.h"
#include "backend/value.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace pgdbtest {

// The first column of SQL's first row, its parameters bound in order to BINDS; "no row" when it
// reads none.
inline backend::Value firstValue(
    backend::Connection& connection, const QString& sql, const QList<backend::Value>& binds = {})
{
    const auto statement = connection.prepare(sql);
    const QStringList names = statement->parameterNames();
    for (qsizetype index = 0; index < binds.size(); ++index)
        statement->bind(names.at(index), binds.at(index));
    statement->execute();
    if (!statement->next())
        return QStringLiteral("no row");
    return statement->value(0);
}

} // namespace pgdbtest
