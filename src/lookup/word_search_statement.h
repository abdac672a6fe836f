#pragma once

#include <QString>
#include <QStringList>

// The outer statement of the word-search dialogs and the lines they write into it:
//
//   SELECT * FROM (
//   <the caller's statement, one entry>
//   )
//   /* Clausula WHERE */
//   <the WHERE line, while a search is in force>
//   /* Clausula ORDER BY */
//   <the ORDER BY line, while an order is in force>
//
// Names are written as quoted identifiers and values as string literals, each quote doubled, so
// that no column name or typed word can change the statement.
namespace lookup {

// The comment lines by which the dialogs find the lines they write.
QString whereMarker();
QString orderByMarker();

// The outer statement around SQL, with ORDER_BY_LINE after its marker when given.
QStringList outerStatement(const QString& sql, const QString& orderByLine = QString());

// "ORDER BY" and COLUMN as a quoted identifier.
QString orderByLine(const QString& column);
// Puts WHERE_LINE between the two markers, in place of what a previous search left there.
void setWhereLine(QStringList& lines, const QString& whereLine);
// Puts ORDER_BY_LINE after the ORDER BY marker, in place of the marker and what followed it.
void setOrderByLine(QStringList& lines, const QString& orderByLine);

// How a search compares the column with the word.
enum class LetterCase { Upper, Lower, AsTyped };

// The column (a quoted identifier) as the case option compares it: under UPPER, LOWER or as is.
QString columnExpression(const QString& column, LetterCase letterCase);
// The word as the case option compares it.
QString caseValue(const QString& word, LetterCase letterCase);

// The comparisons written as they are: "=", "<", "<=", ">", ">=", "<>".
QStringList comparisonOperators();

// The comparison part of a WHERE line, ending in a blank: LIKE for "Contendo", "Iniciado" and
// "Finalizado" (the word within, at the start, at the end), else the comparison itself ("=",
// "<", "<=", ">", ">=", "<>"), then VALUE trimmed as a string literal. Percent signs and
// underscores in VALUE keep their LIKE meaning. Raises db::Error for any other comparison name:
// the name is written into the statement as it is.
QString comparisonPart(const QString& comparison, const QString& value);

} // namespace lookup
