#pragma once

#include <QString>
#include <QStringList>

namespace app {

// Splits a script into statements the way a SQL console does, reading it with the server's
// tokenizer: a statement ends at a ';' outside literals and comments, an anonymous block (BEGIN
// or DECLARE ...) runs to the "END;" of its outermost BEGIN, and a line holding only "/" also ends
// a statement. The ';' that ends a plain statement is not part of it; a block keeps its own. An
// unterminated literal or comment and what follows it make the last statement, for the server
// to report.
QStringList splitStatements(const QString& script);

} // namespace app
