/*
 * Converts between Qt dates and day numbers counted from a fixed base date, splitting the number
 * into whole days and milliseconds of the day.
 */
#include "db/date_time.h"

#include <cmath>

namespace db {

namespace {

constexpr qint64 millisecondsPerDay = 86'400'000;

QDate baseDate()
{
    return QDate(1899, 12, 30);
}

} // namespace

double daysFromDate(QDate date)
{
    return double(baseDate().daysTo(date));
}

double daysFromDateTime(const QDateTime& dateTime)
{
    const double whole = daysFromDate(dateTime.date());
    const double fraction = double(dateTime.time().msecsSinceStartOfDay()) / double(millisecondsPerDay);
    // The fraction must point away from zero: 28 December 1899, 18:00 is -2 - 0.75 = -2.75.
    return whole < 0 ? whole - fraction : whole + fraction;
}

QDateTime dateTimeFromDays(double days)
{
    double whole = std::trunc(days);
    // The absolute value undoes that sign: -2.75 leaves 0.75, or 64,800,000 ms, which is 18:00.
    qint64 milliseconds = std::llround(std::fabs(days - whole) * double(millisecondsPerDay));
    if (milliseconds >= millisecondsPerDay) {
        // A fraction that rounds up to a whole day belongs to the next day.
        milliseconds -= millisecondsPerDay;
        whole += days < 0 ? -1 : 1;
    }
    return QDateTime(
        baseDate().addDays(qint64(whole)), QTime::fromMSecsSinceStartOfDay(int(milliseconds)), Qt::UTC);
}

QDate dateFromDays(double days)
{
    return dateTimeFromDays(days).date();
}

} // namespace db
