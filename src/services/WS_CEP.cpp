/*
 * Builds the unit with its two operations on the first call and returns that object ever after.
 */
#include "services/WS_CEP.h"

#include "services/sdm_interface.h"

namespace services {

UnitRegistration& WS_CEP()
{
    static UnitRegistration unit = sdmUnit(QStringLiteral("WS_CEP"), QStringLiteral("ISDMCep"),
        { QStringLiteral("ConsultaCep"), QStringLiteral("ConsultaEndereco") });
    return unit;
}

} // namespace services
