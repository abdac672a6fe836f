/*
 * Runs a unit's registration callback when its counter stands at zero and otherwise only counts.
 */
#include "services/unit_registration.h"

namespace services {

UnitRegistration::UnitRegistration(QString name, std::function<void(const QString& unit)> registrations)
    : m_name(std::move(name))
    , m_registrations(std::move(registrations))
{
}

void UnitRegistration::initialization()
{
    // The counter rises before the callback runs, so a nested call sees 1 and skips it.
    if (m_counter++ == 0)
        m_registrations(m_name);
}

void UnitRegistration::finalization()
{
    --m_counter;
}

} // namespace services
