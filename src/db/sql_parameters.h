#pragma once

#include <QString>
#include <QStringList>

namespace db {

// The distinct bind names of a statement (":EMPRESA", ":1" gives "1"), upper case, in order of
// first occurrence. Text inside quotes and comments is passed over, and so is PL/SQL's ":=".
QStringList sqlParameterNames(QStringView sql);

} // namespace db
