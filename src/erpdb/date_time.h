#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace erpdb {

// The server's dates are day counts since 30 December 1899 with the time of day as the
// fraction, in local time.
double toDayNumber(const QDateTime& dateTime);
QDateTime fromDayNumber(double day);
// The local clock now, as a day number.
double localNow();

// 'YYYY-MM-DD' (with an optional ' HH24:MI:SS'), as in DATE literals.
std::optional<double> parseIsoDate(const QString& text);

// TO_CHAR(date, format) and TO_DATE(text, format) with the server's format elements
// (DD, MM, YYYY, YY, HH24, HH, MI, SS and separators). An element the server would not
// recognise raises ORA-01821; text that does not match raises ORA-01861.
QString formatDayNumber(double day, const QString& format);
double parseDayNumber(const QString& text, const QString& format);

} // namespace erpdb
