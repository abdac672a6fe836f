#pragma once

#include <QString>
#include <QStringList>

namespace app {

// Splits a script into statements the way a SQL console does: a statement ends at a ';' outside
// literals and comments, an anonymous block (BEGIN or DECLARE ...) runs to its closing "END;",
// and a line holding only "/" also ends a statement. The ';' that ends a plain statement is not
// part of it; a block keeps its own.
QStringList splitStatements(const QString& script);

} // namespace app
