#pragma once

#include <QString>

#include <optional>

namespace db {

// Numbers and date-times as the ERP's client writes them into text.

// Up to 15 significant digits, no thousands separator, the current locale's decimal separator;
// whole numbers without decimals (5 reads "5", 1234.5 reads "1234,5" in Brazil).
QString floatToString(double value);
// "dd/mm/yyyy", followed by " hh:mm:ss" when there is a time of day.
QString dateTimeToString(double days);

// Reads a number written with the current locale's decimal separator, or with a point; blanks
// around it are ignored. Empty when the text is no number.
std::optional<double> stringToFloat(QStringView text);
// Reads a number only as the current locale writes one, without thousands separators: "1.234"
// is no number in Brazil. Blanks around it are ignored.
std::optional<double> localeStringToFloat(QStringView text);
// Reads "dd/mm/yyyy" with an optional "hh:mm" or "hh:mm:ss". Empty when the text is no date.
std::optional<double> stringToDateTime(QStringView text);

} // namespace db
