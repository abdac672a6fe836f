#include "data/short_date_format.h"

#include <QLocale>

namespace data {

namespace {

QString& currentFormat()
{
    static QString format = QStringLiteral("dd/MM/yyyy");
    return format;
}

// The separator the regional short date format puts between its fields. A format that parts
// them with blanks alone (the C locale's "d MMM yyyy", which names the month) has none that
// numbers can take: the slash stands in.
QChar regionalDateSeparator()
{
    const QString regional = QLocale().dateFormat(QLocale::ShortFormat);
    for (const QChar c : regional) {
        if (!c.isLetter() && c != u'\'' && !c.isSpace())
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

} // namespace data
