#pragma once

#include "services/type_registry.h"
#include "services/unit_registration.h"

#include <QString>
#include <QStringView>

#include <set>

namespace services {

// Registers an interface of the transport-management service: document style in the .NET
// placeholder namespace, its operations in the order of OPERATIONS, and for each operation its
// method entry followed by its parameter entries.
//
// OPERATIONS holds one operation a line: its name, then its parameters as name=type, where type
// is string, int, decimal, boolean, dateTime, stream (a message stream of bytes), or
// enum:NAMESPACE:NAME, record:NAMESPACE:NAME, array:NAMESPACE:NAME:ITEMELEMENT with a namespace
// as the data-contract catalogue writes it. Returns the data-contract types the parameters use.
std::set<XmlType> registerTransportInterface(
    const QString& unit, const QString& name, QStringView operations);

// A transport-management client unit: it registers its interface, then the data contracts.
// OPERATIONS is read at the unit's initialisation, so it must live as long as the module.
UnitRegistration transportUnit(const QString& unit, const QString& interfaceName, QStringView operations);

} // namespace services
