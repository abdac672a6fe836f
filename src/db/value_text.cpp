/*
 * Converts numbers and day numbers to text and back. Writing follows the current locale for
 * numbers and a fixed day-first pattern for dates; reading trims the text and returns an empty
 * optional when it does not fit.
 */
#include "db/value_text.h"

#include "backend/date_time.h"

#include <QLocale>

#include <cmath>

namespace db {

QString floatToString(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // no "-0"
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fifteen digits hide binary rounding: 0.1 + 0.2 reads as 0.3.
    return locale.toString(value, 'g', 15);
}

QString dateTimeToString(double days)
{
    const QDateTime dateTime = backend::fromDayNumber(days);
    if (dateTime.time().msecsSinceStartOfDay() == 0)
        return dateTime.date().toString(QStringLiteral("dd/MM/yyyy"));
    return dateTime.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

namespace {

std::optional<double> readFloat(QStringView text, const QLocale& locale)
{
    QLocale reader = locale;
    reader.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = reader.toDouble(text.trimmed(), &ok);
    // Infinities and NaN are refused even where the locale can read them.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> stringToFloat(QStringView text)
{
    // Thousands separators are refused, so that "1.5" is one and a half in every locale.
    if (const auto value = localeStringToFloat(text))
        return value;
    // In Brazil "1.234" fails as a locale number, since the point groups thousands there, and is
    // read here as 1.234.
    return readFloat(text, QLocale::c());
}

std::optional<double> localeStringToFloat(QStringView text)
{
    return readFloat(text, QLocale());
}

std::optional<double> stringToDateTime(QStringView text)
{
    const QString trimmed = text.trimmed().toString();
    const qsizetype blank = trimmed.indexOf(u' ');
    // Single digits pass too: "5/3/2024" is 5 March.
    const QDate date
        = QDate::fromString(blank < 0 ? trimmed : trimmed.left(blank), QStringLiteral("d/M/yyyy"));
    if (!date.isValid())
        return std::nullopt;
    if (blank < 0)
        return backend::toDayNumber(date);
    const QString timeText = trimmed.mid(blank + 1).trimmed();
    QTime time = QTime::fromString(timeText, QStringLiteral("H:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(timeText, QStringLiteral("H:mm"));
    if (!time.isValid())
        return std::nullopt;
    // UTC has no daylight saving, so no time of day is skipped or shifted.
    return backend::toDayNumber(QDateTime(date, time, Qt::UTC));
}

} // namespace db
