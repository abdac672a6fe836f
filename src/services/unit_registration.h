#pragma once

#include <QString>

#include <functional>

namespace services {

// The initialisation and finalisation of a service-client unit. Its registrations run once,
// guarded by the unit's counter; the finalisation only gives the counter back, so what was
// registered stays in the registries until the module is unloaded.
class UnitRegistration {
public:
    UnitRegistration(QString name, std::function<void(const QString& unit)> registrations);

    const QString& name() const { return m_name; }
    void initialization();
    void finalization();

private:
    QString m_name;
    std::function<void(const QString& unit)> m_registrations;
    int m_counter = 0;
};

} // namespace services
