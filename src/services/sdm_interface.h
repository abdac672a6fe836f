#pragma once

#include "services/unit_registration.h"

#include <QList>
#include <QString>

namespace services {

// Registers an interface of an SDM application server: RPC style in the namespace
// "urn:U_SDM-" followed by the interface name, the seven application-server operations first,
// then OWNOPERATIONS. Such interfaces register no method or parameter entries.
void registerSdmInterface(const QString& unit, const QString& name, const QList<QString>& ownOperations);

// An SDM client unit: it registers its interface, then the data contracts.
UnitRegistration sdmUnit(
    const QString& unit, const QString& interfaceName, const QList<QString>& ownOperations);

} // namespace services
