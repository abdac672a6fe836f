#include "db/sql_parameters.h"

namespace db {

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}
bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Index just past a quoted text that starts at FROM; a doubled quote stays inside it.
qsizetype skipQuoted(QStringView sql, qsizetype from)
{
    const QChar quote = sql[from];
    qsizetype i = from + 1;
    while (i < sql.size()) {
        if (sql[i] == quote) {
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

} // namespace

QStringList sqlParameterNames(QStringView sql)
{
    QStringList names;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            i = skipQuoted(sql, i);
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(u"*/", i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        if (c != u':' || i + 1 >= n) {
            ++i;
            continue;
        }
        const QChar first = sql[i + 1];
        qsizetype end = i + 1;
        if (first.isDigit()) {
            while (end < n && sql[end].isDigit())
                ++end;
        } else if (isNameStart(first)) {
            while (end < n && isNamePart(sql[end]))
                ++end;
        } else {
            ++i;
            continue;
        }
        const QString name = sql.mid(i + 1, end - i - 1).toString().toUpper();
        if (!names.contains(name))
            names.append(name);
        i = end;
    }
    return names;
}

} // namespace db
