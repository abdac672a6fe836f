#include "app/sql_script.h"

#include <QRegularExpression>

namespace app {

namespace {

bool startsBlock(const QString& statement)
{
    const QString head = statement.trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0).toUpper();
    return head == QStringLiteral("BEGIN") || head == QStringLiteral("DECLARE");
}

bool endsBlock(const QString& statement)
{
    // The last word before the ';' just read.
    QString text = statement.trimmed();
    text.chop(1);
    text = text.trimmed();
    if (!text.endsWith(QStringLiteral("END"), Qt::CaseInsensitive))
        return false;
    return text.size() == 3 || !text.at(text.size() - 4).isLetterOrNumber();
}

} // namespace

QStringList splitStatements(const QString& script)
{
    QStringList statements;
    QString current;
    auto finish = [&](bool dropSemicolon) {
        if (dropSemicolon)
            current.chop(1);
        if (!current.trimmed().isEmpty())
            statements.append(current.trimmed());
        current.clear();
    };

    const qsizetype length = script.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = script.at(i);
        const QChar next = i + 1 < length ? script.at(i + 1) : QChar();
        if (c == u'\'' || c == u'"') {
            const qsizetype end = script.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? length : end + 1;
            current += script.mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c == u'-' && next == u'-') {
            const qsizetype end = script.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? length : end;
            current += script.mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c == u'/' && next == u'*') {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? length : end + 2;
            current += script.mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c == u'/' && current.section(u'\n', -1).trimmed().isEmpty()) {
            const qsizetype end = script.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? length : end;
            if (script.mid(i + 1, stop - i - 1).trimmed().isEmpty()) {
                finish(false);
                i = stop - 1;
                continue;
            }
        }
        current += c;
        if (c == u';') {
            if (!startsBlock(current))
                finish(true);
            else if (endsBlock(current))
                finish(false);
        }
    }
    finish(false);
    return statements;
}

} // namespace app
