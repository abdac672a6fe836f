/*
 * Creates a single unit for two operations when first asked and gives later callers the same
 * reference.
 */
#include "services/WS_MDE.h"

#include "services/sdm_interface.h"

namespace services {

UnitRegistration& WS_MDE()
{
    static UnitRegistration unit = sdmUnit(QStringLiteral("WS_MDE"), QStringLiteral("ISDM"),
        { QStringLiteral("XmlArmazenado"), QStringLiteral("ConsultaNotasDestinadas") });
    return unit;
}

} // namespace services
