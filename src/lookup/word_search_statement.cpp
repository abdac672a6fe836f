/*
 * Builds and edits, as a list of lines, the SQL that filters and sorts a caller's statement from
 * outside. outerStatement lays down two marker comments; setWhereLine and setOrderByLine later
 * find them and replace only what belongs to each. The remaining functions produce the text of
 * those lines: column, word and comparison. A list passed to the setters must still hold both
 * markers in their first order.
 */
#include "lookup/word_search_statement.h"

#include "backend/sql_tokenizer.h"
#include "db/error.h"

namespace lookup {

namespace {

// The dialog's own lines start after the caller's statement and its closing parenthesis, so a
// marker inside the caller's text is never taken for one of them.
constexpr qsizetype firstOwnLine = 3;

// The last of the dialog's own lines that is MARKER; -1 when there is none.
qsizetype lastMarker(const QStringList& lines, const QString& marker)
{
    // Going backwards finds the dialog's own marker before any equal line nearer the start.
    for (qsizetype index = lines.size() - 1; index >= firstOwnLine; --index) {
        if (lines.at(index).trimmed() == marker)
            return index;
    }
    return -1;
}

void checkMarkers(qsizetype where, qsizetype orderBy)
{
    // A missing ORDER BY marker is caught by the second test: -1 is less than any WHERE position
    // found. Both setters check before they change the list, so a failure leaves it as it was.
    if (where < 0 || orderBy < where)
        throw db::Error(QStringLiteral("The statement has lost its WHERE or ORDER BY marker"));
}

} // namespace

QString whereMarker()
{
    return QStringLiteral("/* Clausula WHERE */");
}

QString orderByMarker()
{
    return QStringLiteral("/* Clausula ORDER BY */");
}

QStringList outerStatement(const QString& sql, const QString& orderByLine)
{
    QStringList lines { QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")"), whereMarker(),
        orderByMarker() };
    if (!orderByLine.isEmpty())
        lines.append(orderByLine);
    return lines;
}

QString orderByLine(const QString& column)
{
    return QStringLiteral("ORDER BY ") + backend::quoteIdentifier(column);
}

void setWhereLine(QStringList& lines, const QString& whereLine)
{
    const qsizetype where = lastMarker(lines, whereMarker());
    const qsizetype orderBy = lastMarker(lines, orderByMarker());
    checkMarkers(where, orderBy);
    // On the first search the markers are at 3 and 4 and nothing is removed; on the next they are
    // at 3 and 5, and the old line at 4 goes. Without this, each search would add another WHERE.
    lines.remove(where + 1, orderBy - where - 1);
    lines.insert(where + 1, whereLine);
}

void setOrderByLine(QStringList& lines, const QString& orderByLine)
{
    const qsizetype orderBy = lastMarker(lines, orderByMarker());
    checkMarkers(lastMarker(lines, whereMarker()), orderBy);
    // Cuts the list at the marker, dropping any earlier order with it, so the marker has to be
    // written again for the next call to find.
    lines.resize(orderBy);
    lines << orderByMarker() << orderByLine;
}

QString columnExpression(const QString& column, LetterCase letterCase)
{
    const QString quoted = backend::quoteIdentifier(column);
    switch (letterCase) {
    case LetterCase::Upper:
        return QStringLiteral("UPPER(") + quoted + u')';
    case LetterCase::Lower:
        return QStringLiteral("LOWER(") + quoted + u')';
    case LetterCase::AsTyped:
        break;
    }
    return quoted;
}

// Must be given the same option as columnExpression: an uppercased column never equals a word with
// lowercase letters.
QString caseValue(const QString& word, LetterCase letterCase)
{
    switch (letterCase) {
    case LetterCase::Upper:
        return word.toUpper();
    case LetterCase::Lower:
        return word.toLower();
    case LetterCase::AsTyped:
        break;
    }
    return word;
}

QStringList comparisonOperators()
{
    return { QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
        QStringLiteral(">="), QStringLiteral("<>") };
}

QString comparisonPart(const QString& comparison, const QString& value)
{
    // Blanks around the word would otherwise become part of the pattern or literal: " ana " is
    // searched as "ana".
    const QString v = value.trimmed();
    const auto like = [](const QString& pattern) {
        return QStringLiteral("LIKE ") + backend::quoteLiteral(pattern) + u' ';
    };
    // The percent signs are added before quoting, so they end up inside the literal. For "ana" the
    // three names give '%ana%', 'ana%' and '%ana'; an empty word leaves only percent signs, which
    // match any text that is not null.
    if (comparison == QLatin1StringView("Contendo"))
        return like(u'%' + v + u'%');
    if (comparison == QLatin1StringView("Iniciado"))
        return like(v + u'%');
    if (comparison == QLatin1StringView("Finalizado"))
        return like(u'%' + v);
    // Comes after the LIKE names, which comparisonOperators does not contain and which would be
    // refused here.
    if (!comparisonOperators().contains(comparison))
        throw db::Error(QStringLiteral("Unknown comparison '%1'").arg(comparison));
    return comparison + u' ' + backend::quoteLiteral(v) + u' ';
}

} // namespace lookup
