/*
 * Keeps one shared day-month-year format, dd/MM/yyyy until setModuleShortDateFormat rebuilds it
 * with the regional separator, and turns dates into text with it.
 */
#include "module/short_date_format.h"

#include <QLocale>

namespace module {

namespace {

QString& currentFormat()
{
    static QString format = QStringLiteral("dd/MM/yyyy");
    return format;
}

// The separator the regional short date format puts between its fields.
QChar regionalDateSeparator()
{
    // Only the separator comes from the region, not the order of the fields: "M.d.yy" yields '.',
    // and the module's format becomes dd.MM.yyyy.
    const QString regional = QLocale().dateFormat(QLocale::ShortFormat);
    for (const QChar c : regional) {
        if (!c.isLetter() && c != u'\'')
            return c;
    }
    return u'/';
}

} // namespace

void setModuleShortDateFormat()
{
    const QChar separator = regionalDateSeparator();
    currentFormat()
        = QStringLiteral("dd") + separator + QStringLiteral("MM") + separator + QStringLiteral("yyyy");
}

QString shortDateFormat()
{
    return currentFormat();
}

QString dateToText(const QDate& date)
{
    return date.toString(currentFormat());
}

} // namespace module
