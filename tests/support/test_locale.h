#pragma once

#include <QLocale>

namespace testsupport {

// Tests read numbers and dates the way a Brazilian desktop shows them: 1234.5 reads "1.234,50".
inline void pinBrazilianLocale()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

// The user's locale is LOCALE while it lives; the one before comes back after.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_previous); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    QLocale m_previous;
};

} // namespace testsupport
