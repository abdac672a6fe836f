#pragma once

#include "services/type_registry.h"

#include <QString>

#include <set>

namespace services {

// Registers the data-contract types of UNIT, namespace by namespace as the catalogue lists
// them: every type of the namespaces that the unit registers first, and the unit's own copies
// of USEDTYPES, the types of its operations, from namespaces that another unit registers first.
// Class names are the XML names, with a number where a unit has two types of one XML name;
// twin classes both map to their shared XML name.
void registerDataContracts(const QString& unit, const std::set<XmlType>& usedTypes = {});

} // namespace services
