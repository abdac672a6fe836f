/*
 * Parses a display pattern once and then formats many values with it. The constructor decides
 * between a date pattern, translated for QDateTime, and numeric sections, split at ';' and parsed
 * one by one. format() sends each value by its type to the date or number path, and to asStored()
 * when the pattern does not apply. The date path keeps its last result, so even const calls write
 * to the object and one format must not be used from two threads at once.
 */
#include "report/display_format.h"

#include "backend/date_time.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace report {

NumberSymbols NumberSymbols::fromLocale(const QLocale& locale)
{
    NumberSymbols symbols;
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    const QString minus = locale.negativeSign();
    // QLocale gives the separators as strings; one that is not exactly one character long leaves
    // the default '.' or ',' in place.
    if (decimal.size() == 1)
        symbols.decimalPoint = decimal.at(0);
    if (group.size() == 1)
        symbols.groupSeparator = group.at(0);
    // Some locales use U+2212; the reports print a plain hyphen-minus like the system did.
    Q_UNUSED(minus);
    return symbols;
}

namespace {

// Translates a date pattern of the report designs into QDateTime::toString notation. "MM"
// right after hours means minutes, as in "HH:MM".
QString dateTimeFormatFrom(const QString& pattern)
{
    QString result;
    const QString upper = pattern.toUpper();
    bool afterHours = false;
    for (qsizetype i = 0; i < upper.size();) {
        const QChar c = upper.at(i);
        qsizetype run = 1;
        while (i + run < upper.size() && upper.at(i + run) == c)
            ++run;
        if (c == QLatin1Char('D')) {
            result += QString(run, QLatin1Char('d'));
            afterHours = false;
        } else if (c == QLatin1Char('Y')) {
            result += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            afterHours = false;
        } else if (c == QLatin1Char('M')) {
            // The flag lasts until a day or a year field: "HH:MM" gives "HH:mm", while in "HH:MM
            // DD/MM/YYYY" the second "MM" stays a month because "DD" cleared it.
            result += afterHours ? QString(run, QLatin1Char('m')) : QString(run, QLatin1Char('M'));
        } else if (c == QLatin1Char('N')) {
            result += QString(run, QLatin1Char('m'));
        } else if (c == QLatin1Char('H')) {
            result += QString(run, QLatin1Char('H'));
            afterHours = true;
        } else if (c == QLatin1Char('S')) {
            result += QString(run, QLatin1Char('s'));
        } else {
            // Literal text; quote letters so QDateTime does not read them as fields.
            const QString literal = pattern.mid(i, run);
            if (c.isLetter())
                result += QLatin1Char('\'') + literal + QLatin1Char('\'');
            else
                result += literal;
        }
        i += run;
    }
    return result;
}

bool looksLikeDatePattern(const QString& pattern)
{
    // One doubled day, year or hour letter is enough; a pattern with only "MM" is read as a
    // numeric one.
    const QString upper = pattern.toUpper();
    return upper.contains(QStringLiteral("DD")) || upper.contains(QStringLiteral("YY"))
        || upper.contains(QStringLiteral("HH"));
}

} // namespace

DisplayFormat::DisplayFormat(const QString& pattern)
    : m_pattern(pattern)
{
    if (pattern.isEmpty())
        return;
    if (looksLikeDatePattern(pattern)) {
        m_date = true;
        m_dateTimeFormat = dateTimeFormatFrom(pattern);
        return;
    }
    // Sections split at ';' outside quotes.
    QString current;
    QChar quote;
    // Quotes stay in the section's text, because parseSection() has to see them again to tell
    // literal text from placeholders.
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            current += c;
            continue;
        }
        if (c == QLatin1Char(';')) {
            m_sections.push_back(parseSection(current));
            current.clear();
            continue;
        }
        current += c;
    }
    // The last section has no ';' after it, so it is added here; a pattern without any ';' gives
    // one section.
    m_sections.push_back(parseSection(current));
}

// Reads one section from left to right. In "#,0.00" the '#' asks for nothing, ',' turns grouping
// on, the first '0' asks for one integer digit, and the two after '.' set both decimal limits to
// 2. "0.0#" gives at least 1 decimal and at most 2.
DisplayFormat::Section DisplayFormat::parseSection(const QString& text)
{
    Section section;
    bool seenPlaceholder = false;
    bool seenDecimalPoint = false;
    QString literal;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        const bool placeholder = c == QLatin1Char('#') || c == QLatin1Char('0');
        if (placeholder || c == QLatin1Char(',') || (c == QLatin1Char('.') && !seenDecimalPoint)) {
            // The first placeholder, comma or point closes the prefix: "-#,0.00" has the prefix
            // "-".
            if (!seenPlaceholder) {
                section.prefix = literal;
                literal.clear();
                seenPlaceholder = true;
            } else if (!literal.isEmpty()) {
                // Literal text between placeholders is rare in these designs; keep it at the end.
                section.suffix += literal;
                literal.clear();
            }
            // A comma after the decimal point changes nothing; it keeps the grouping found so far.
            if (c == QLatin1Char(','))
                section.grouping = !seenDecimalPoint || section.grouping;
            else if (c == QLatin1Char('.'))
                seenDecimalPoint = true;
            else if (seenDecimalPoint) {
                ++section.maximumDecimals;
                if (c == QLatin1Char('0'))
                    section.minimumDecimals = section.maximumDecimals;
            } else if (c == QLatin1Char('0')) {
                ++section.minimumIntegerDigits;
            }
            continue;
        }
        literal += c;
    }
    // Text without placeholders becomes the prefix. As a zero section it prints alone, since
    // formatSection() drops the single 0 when no integer digit is asked for.
    if (!seenPlaceholder)
        section.prefix = literal;
    else
        section.suffix += literal;
    return section;
}

QString DisplayFormat::formatSection(const Section& section, double magnitude, const NumberSymbols& symbols)
{
    // Digits with a '.' whatever the C locale, correctly rounded (ties to even, as printf).
    char digits[400];
    const auto printed = std::to_chars(
        digits, digits + sizeof digits, magnitude, std::chars_format::fixed, section.maximumDecimals);
    if (printed.ec != std::errc())
        return QString::number(magnitude, 'f', section.maximumDecimals);
    const char* end = printed.ptr;
    const char* point = std::find(static_cast<const char*>(digits), end, '.');

    // Integer part: the zero of "0.5" vanishes unless the pattern asks for integer digits.
    qsizetype integerDigits = point - digits;
    if (integerDigits == 1 && digits[0] == '0' && section.minimumIntegerDigits == 0)
        integerDigits = 0;
    const qsizetype padded = std::max<qsizetype>(integerDigits, section.minimumIntegerDigits);

    // Built in one buffer: a report formats a number for every cell.
    QString result(
        section.prefix.size() + padded * 2 + 1 + (end - point) + section.suffix.size(), Qt::Uninitialized);
    QChar* out = result.data();
    out = std::copy(section.prefix.cbegin(), section.prefix.cend(), out);
    for (qsizetype i = 0; i < padded; ++i) {
        // Counts digits from the right: in 1234567 separators go before positions 1 and 4, giving
        // 1,234,567. Padding zeros are grouped as well.
        if (section.grouping && i > 0 && (padded - i) % 3 == 0)
            *out++ = symbols.groupSeparator;
        // Negative for the padding: 7 under "000" has padded 3 and one real digit, so the
        // positions are -2, -1 and 0 and it prints as 007.
        const qsizetype digit = i - (padded - integerDigits);
        *out++ = QLatin1Char(digit < 0 ? '0' : digits[digit]);
    }
    if (point != end) {
        qsizetype decimals = end - point - 1;
        // Trailing zeros go down to the required decimals: 1.5 under "0.0#" is first "1.50", then
        // "1.5". When none are left, as for 2 under "#.##", the decimal point goes too.
        while (decimals > section.minimumDecimals && point[decimals] == '0')
            --decimals;
        if (decimals > 0) {
            *out++ = symbols.decimalPoint;
            for (qsizetype i = 1; i <= decimals; ++i)
                *out++ = QLatin1Char(point[i]);
        }
    }
    out = std::copy(section.suffix.cbegin(), section.suffix.cend(), out);
    // The buffer has room for a separator per integer digit and for the full decimals, so its
    // unwritten tail must be cut off.
    result.truncate(out - result.constData());
    return result;
}

QString DisplayFormat::formatNumber(double value, const NumberSymbols& symbols) const
{
    if (m_sections.empty() || m_date)
        return asStored(value, symbols);
    // Infinity and NaN have no digits to lay out, so they bypass the sections.
    if (!std::isfinite(value))
        return QString::number(value);
    const Section& positive = m_sections.front();
    const double magnitude = std::fabs(value);
    // The section follows the value as printed: a negative amount that rounds to zero prints as zero.
    const int decimals = positive.maximumDecimals;
    const double scale = std::pow(10.0, decimals);
    // Tested with the positive section's decimals before the sign is looked at. Under
    // "#,0.00;-#,0.00", -0.004 scales to 0.4 and rounds to 0; with no third section it prints
    // "0.00", without a minus.
    const bool roundsToZero = std::round(magnitude * scale) == 0.0;
    if (roundsToZero)
        return formatSection(m_sections.size() >= 3 ? m_sections[2] : positive, 0.0, symbols);
    if (value < 0) {
        // The negative section gets the magnitude, so its sign has to come from its own text, like
        // the '-' in "-#,0.00". With a single section the minus is put before the prefix.
        if (m_sections.size() >= 2)
            return formatSection(m_sections[1], magnitude, symbols);
        return symbols.minusSign + formatSection(positive, magnitude, symbols);
    }
    return formatSection(positive, magnitude, symbols);
}

QString DisplayFormat::formatDateTime(const QDateTime& value) const
{
    if (!value.isValid())
        return {};
    // Equal QDateTime values are the same instant, which can read differently in another zone;
    // hence the checks of time spec and offset. The remembered value starts invalid, so the first
    // call cannot match it.
    if (value == m_lastDateTime && value.timeSpec() == m_lastDateTime.timeSpec()
        && value.offsetFromUtc() == m_lastDateTime.offsetFromUtc())
        return m_lastDateText;
    if (m_date)
        m_lastDateText = value.toString(m_dateTimeFormat);
    else if (value.time() == QTime(0, 0))
        m_lastDateText = value.date().toString(QStringLiteral("dd/MM/yyyy"));
    else
        m_lastDateText = value.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    m_lastDateTime = value;
    return m_lastDateText;
}

QString DisplayFormat::format(const QVariant& value, const NumberSymbols& symbols) const
{
    if (!value.isValid() || value.isNull())
        return {};
    // Under a date pattern a number is taken as a day number; other types, such as text, print
    // unchanged.
    if (m_date) {
        if (isDate(value))
            return formatDateTime(value.toDateTime());
        if (isNumeric(value))
            return formatDateTime(backend::fromDayNumber(value.toDouble()));
        return value.toString();
    }
    if (!m_sections.empty() && isNumeric(value))
        return formatNumber(value.toDouble(), symbols);
    return asStored(value, symbols);
}

QString DisplayFormat::asStored(const QVariant& value, const NumberSymbols& symbols)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (isDate(value)) {
        const QDateTime dateTime = value.toDateTime();
        return DisplayFormat().formatDateTime(dateTime);
    }
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double number = value.toDouble();
        // Whole doubles print through an integer, so 1200.0 gives "1200". The limit keeps the cast
        // in range. Other numbers get 15 significant digits, which turns 0.30000000000000004 into
        // 0.3.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
            return QString::number(qint64(number));
        QString text = QString::number(number, 'g', 15);
        text.replace(QLatin1Char('.'), symbols.decimalPoint);
        return text;
    }
    return value.toString();
}

bool DisplayFormat::isNumeric(const QVariant& value)
{
    // Goes by the stored type, not the content: a string "12" is not numeric, so a numeric pattern
    // leaves it as it is.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool DisplayFormat::isDate(const QVariant& value)
{
    return value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime;
}

} // namespace report
