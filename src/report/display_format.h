#pragma once

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <vector>

namespace report {

// The separators numbers print with, taken from a locale once per run rather than per value.
struct NumberSymbols {
    QChar decimalPoint = QLatin1Char('.');
    QChar groupSeparator = QLatin1Char(',');
    QChar minusSign = QLatin1Char('-');

    static NumberSymbols fromLocale(const QLocale& locale = QLocale());
};

// A display format as report designs write it: numeric patterns with up to three sections
// ("#,0.00;-#,0.00": positive;negative;zero), where ',' asks for thousands separators and '.'
// marks the decimals, or date patterns ("DD/MM/YYYY", "HH:MM"). An empty format prints values as
// they are stored.
class DisplayFormat {
public:
    DisplayFormat() = default;
    explicit DisplayFormat(const QString& pattern);

    QString pattern() const { return m_pattern; }
    bool isEmpty() const { return m_pattern.isEmpty(); }
    bool isDateFormat() const { return m_date; }

    QString format(const QVariant& value, const NumberSymbols& symbols) const;
    QString formatNumber(double value, const NumberSymbols& symbols) const;
    QString formatDateTime(const QDateTime& value) const;

    // The text of VALUE as the data set holds it: whole numbers without separators, dates as
    // dd/MM/yyyy.
    static QString asStored(const QVariant& value, const NumberSymbols& symbols);
    static bool isNumeric(const QVariant& value);
    static bool isDate(const QVariant& value);

private:
    struct Section {
        QString prefix;
        QString suffix;
        bool grouping = false;
        int minimumIntegerDigits = 0;
        int minimumDecimals = 0;
        int maximumDecimals = 0;
    };
    static Section parseSection(const QString& text);
    static QString formatSection(const Section& section, double magnitude, const NumberSymbols& symbols);

    QString m_pattern;
    bool m_date = false;
    QString m_dateTimeFormat; // in QDateTime::toString's notation
    std::vector<Section> m_sections;
    // The date formatted last: a report's rows come sorted, and many share their date.
    mutable QDateTime m_lastDateTime;
    mutable QString m_lastDateText;
};

} // namespace report
