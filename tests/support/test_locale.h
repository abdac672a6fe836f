#pragma once

#include <QLocale>

namespace testsupport {

// Tests read numbers and dates the way a Brazilian desktop shows them: 1234.5 reads "1.234,50".
inline void pinBrazilianLocale()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

} // namespace testsupport
