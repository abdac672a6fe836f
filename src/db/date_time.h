#pragma once

#include <QDate>
#include <QDateTime>

namespace db {

// Date-times as the ERP carries them: days since 30 December 1899, with the time of day as the
// fraction. Before that day the whole part counts days back and the fraction is still the time of
// day (-1.25 is 29 December 1899, 06:00).

double daysFromDate(QDate date);
// Takes the date and the time of day as they read, whatever the time zone.
double daysFromDateTime(const QDateTime& dateTime);

QDate dateFromDays(double days);
// The result carries no time zone of its own: read its date() and time(). It is built in UTC so
// that no daylight-saving gap moves it.
QDateTime dateTimeFromDays(double days);

} // namespace db
