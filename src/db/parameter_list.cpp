/*
 * Scans the lines in order and cuts at the first '=': "A=b=c" yields "b=c", "A=" yields an empty
 * string, not nullopt.
 */
#include "db/parameter_list.h"

namespace db {

std::optional<QString> parameterValue(const QStringList& lines, QStringView name)
{
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        if (QStringView(line).left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return std::nullopt;
}

} // namespace db
