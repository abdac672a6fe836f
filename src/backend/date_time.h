#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace backend {

// Dates travel and are stored as day counts since 30 December 1899 with the time of day as the
// fraction, as the ERP's client carries them. Before that day the whole part counts days back and
// the fraction is still the time of day: -1.25 is 29 December 1899, 06:00. This is the one
// conversion of the project; the server's date arithmetic and the client both use it.
//
// The date and the time of day are taken as they read, whatever the time zone.
double toDayNumber(QDate date, QTime time = QTime(0, 0));
double toDayNumber(const QDateTime& dateTime);
// Rounded to the millisecond; a fraction that rounds up to a whole day belongs to the next day.
// The result is built in UTC so that no daylight-saving gap moves it: read its date() and time().
QDateTime fromDayNumber(double day);
// Whether DAY, rounded as fromDayNumber() rounds it, is past midnight.
bool hasTimeOfDay(double day);
// The local clock now, as a day number.
double localNow();

// 'YYYY-MM-DD' (with an optional ' HH24:MI:SS'), as in DATE literals.
std::optional<double> parseIsoDate(const QString& text);

// TO_CHAR(date, format) and TO_DATE(text, format) with the server's format elements
// (DD, MM, YYYY, YY, HH24, HH, MI, SS and separators). An element the server would not
// recognise raises ORA-01821; text that does not match raises ORA-01861.
QString formatDayNumber(double day, const QString& format);
double parseDayNumber(const QString& text, const QString& format);

} // namespace backend
