/*
 * Converts between calendar dates, day numbers and text. toDayNumber() and fromDayNumber() are the
 * pair the other functions build on, and both must keep the same sign rule for days before the
 * zero day. Formatting and parsing each walk the parts that parseFormat() makes of the format, so
 * a new element needs a branch there and a case in both switches. No state is kept between calls.
 */
#include "backend/date_time.h"

#include "backend/server_error.h"

#include <cmath>

namespace backend {

namespace {

const qint64 dayZero = QDate(1899, 12, 30).toJulianDay();
constexpr qint64 millisecondsPerDay = 86'400'000;

enum class Element { Year4, Year2, Month, Day, Hour24, Hour12, Minute, Second, Meridian, Literal };

struct FormatPart {
    Element element;
    QString literal;
};

// Matches elements in an upper-cased copy but cuts quoted literals from the original, so that
// their case survives. DD/MM/YYYY gives Day, "/", Month, "/", Year4.
std::vector<FormatPart> parseFormat(const QString& format)
{
    std::vector<FormatPart> parts;
    const QString upper = format.toUpper();
    int i = 0;
    const int n = upper.size();
    // Consumes an element when the rest of the format starts with it. The order of the tests below
    // therefore matters: with HH tried before HH24, the "24" would be left over and raise
    // ORA-01821, and with YY before YYYY a long year would become two short ones.
    auto next = [&](const char* element) {
        const QString text = QString::fromLatin1(element);
        if (QStringView(upper).mid(i).startsWith(text)) {
            i += text.size();
            return true;
        }
        return false;
    };
    while (i < n) {
        const QChar c = upper[i];
        if (c == u'"') {
            const int end = upper.indexOf(u'"', i + 1);
            if (end < 0)
                throw ServerError(1821, QStringLiteral("date format not recognized"));
            parts.push_back({ Element::Literal, format.mid(i + 1, end - i - 1) });
            i = end + 1;
        } else if (QStringLiteral("/-:.,; ").contains(c)) {
            parts.push_back({ Element::Literal, QString(c) });
            ++i;
        } else if (next("FM")) {
            // Fill mode changes no element this server writes.
        } else if (next("YYYY")) {
            parts.push_back({ Element::Year4, {} });
        } else if (next("YY")) {
            parts.push_back({ Element::Year2, {} });
        } else if (next("MM")) {
            parts.push_back({ Element::Month, {} });
        } else if (next("DD")) {
            parts.push_back({ Element::Day, {} });
        } else if (next("HH24")) {
            parts.push_back({ Element::Hour24, {} });
        } else if (next("HH12") || next("HH")) {
            parts.push_back({ Element::Hour12, {} });
        } else if (next("MI")) {
            parts.push_back({ Element::Minute, {} });
        } else if (next("SS")) {
            parts.push_back({ Element::Second, {} });
        } else if (next("AM") || next("PM")) {
            parts.push_back({ Element::Meridian, {} });
        } else {
            throw ServerError(1821, QStringLiteral("date format not recognized"));
        }
    }
    return parts;
}

} // namespace

double toDayNumber(QDate date, QTime time)
{
    const double whole = double(date.toJulianDay() - dayZero);
    const double fraction = double(time.msecsSinceStartOfDay()) / double(millisecondsPerDay);
    // The fraction moves away from zero on both sides. 28 December 1899, 18:00 is -2 and 0.75,
    // giving -2.75; a plain sum would give -1.25, which reads back as 29 December, 06:00.
    return whole < 0 ? whole - fraction : whole + fraction;
}

double toDayNumber(const QDateTime& dateTime)
{
    return toDayNumber(dateTime.date(), dateTime.time());
}

QDateTime fromDayNumber(double day)
{
    double whole = std::trunc(day);
    qint64 milliseconds = std::llround(std::fabs(day - whole) * double(millisecondsPerDay));
    // Rounding can reach a full day, which QTime cannot hold. 1.9999999999 rounds to 86400000 ms,
    // so it becomes day 2 at 0 ms, 1 January 1900.
    if (milliseconds >= millisecondsPerDay) {
        milliseconds -= millisecondsPerDay;
        whole += day < 0 ? -1 : 1;
    }
    return QDateTime(QDate::fromJulianDay(dayZero + qint64(whole)),
        QTime::fromMSecsSinceStartOfDay(int(milliseconds)), Qt::UTC);
}

bool hasTimeOfDay(double day)
{
    const qint64 milliseconds = std::llround(std::fabs(day - std::trunc(day)) * double(millisecondsPerDay));
    // A full day of milliseconds also means midnight, because fromDayNumber() carries it into the
    // date.
    return milliseconds != 0 && milliseconds != millisecondsPerDay;
}

double localNow()
{
    return toDayNumber(QDateTime::currentDateTime());
}

std::optional<double> parseIsoDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    const qsizetype blank = trimmed.indexOf(u' ');
    const QDate date
        = QDate::fromString(blank < 0 ? trimmed : trimmed.left(blank), QStringLiteral("yyyy-MM-dd"));
    const QTime time
        = blank < 0 ? QTime(0, 0) : QTime::fromString(trimmed.mid(blank + 1), QStringLiteral("HH:mm:ss"));
    // A malformed part and an impossible one such as 2024-02-30 both end here as no value, not as
    // an error.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return toDayNumber(date, time);
}

QString formatDayNumber(double day, const QString& format)
{
    const QDateTime value = fromDayNumber(day);
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    for (const FormatPart& part : parseFormat(format)) {
        switch (part.element) {
        case Element::Year4:
            out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            break;
        case Element::Year2:
            out += QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
            break;
        case Element::Month:
            out += QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
            break;
        case Element::Day:
            out += QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
            break;
        case Element::Hour24:
            out += QStringLiteral("%1").arg(time.hour(), 2, 10, QLatin1Char('0'));
            break;
        case Element::Hour12: {
            // Midnight and noon both read 12, and 13 becomes 1, written 01.
            const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
            out += QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'));
            break;
        }
        case Element::Minute:
            out += QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0'));
            break;
        case Element::Second:
            out += QStringLiteral("%1").arg(time.second(), 2, 10, QLatin1Char('0'));
            break;
        case Element::Meridian:
            // The hour decides the text, whichever of AM and PM the format holds.
            out += time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            break;
        case Element::Literal:
            out += part.literal;
            break;
        }
    }
    return out;
}

double parseDayNumber(const QString& text, const QString& format)
{
    // Elements the format leaves out keep these values: 2024 read with YYYY is 1 January 2024,
    // 00:00.
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool afternoon = false, hasMeridian = false;
    int i = 0;
    const int n = text.size();
    auto mismatch = [] { return ServerError(1861, QStringLiteral("literal does not match format string")); };
    // Takes at least one digit and at most maxDigits, so 5/3/2024 matches DD/MM/YYYY, while the
    // limit lets 05032024 be cut by DDMMYYYY.
    auto number = [&](int maxDigits) {
        int start = i;
        while (i < n && i - start < maxDigits && text[i].isDigit())
            ++i;
        if (i == start)
            throw mismatch();
        return text.mid(start, i - start).toInt();
    };
    for (const FormatPart& part : parseFormat(format)) {
        switch (part.element) {
        case Element::Year4:
            year = number(4);
            break;
        case Element::Year2:
            // Two-digit years belong to the current century of the format: 99 gives 2099.
            year = 2000 + number(2);
            break;
        case Element::Month:
            month = number(2);
            break;
        case Element::Day:
            day = number(2);
            break;
        case Element::Hour24:
        case Element::Hour12:
            hour = number(2);
            break;
        case Element::Minute:
            minute = number(2);
            break;
        case Element::Second:
            second = number(2);
            break;
        case Element::Meridian:
            hasMeridian = true;
            afternoon = QStringView(text).mid(i, 2).compare(u"PM", Qt::CaseInsensitive) == 0;
            // With fewer than two characters left this goes past n, which the comparison with n
            // after the loop reports as a mismatch.
            i += 2;
            break;
        // Takes one character at most, and none when a letter or digit stands here or the text has
        // ended, so 05032024 matches DD/MM/YYYY too.
        case Element::Literal:
            // Separators match any separator, as on the server.
            if (i < n && !text[i].isLetterOrNumber())
                ++i;
            break;
        }
    }
    while (i < n && text[i].isSpace())
        ++i;
    if (i != n)
        throw mismatch();
    if (hasMeridian)
        hour = hour % 12 + (afternoon ? 12 : 0);
    // Ranges are checked after the whole text is read, since a day can be judged only with its
    // month and year: 30 February fails here.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid())
        throw ServerError(1839, QStringLiteral("date not valid for month specified"));
    if (!time.isValid())
        throw ServerError(1850, QStringLiteral("hour must be between 0 and 23"));
    return toDayNumber(date, time);
}

} // namespace backend
