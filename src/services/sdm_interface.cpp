/*
 * Registers an RPC-style interface whose operations are a fixed list followed by the caller's own.
 * sdmUnit() wraps this in a UnitRegistration, so nothing is registered until that unit is
 * initialised.
 */
#include "services/sdm_interface.h"

#include "services/catalogue_text.h"
#include "services/data_contract_registration.h"
#include "services/interface_registry.h"

namespace services {

void registerSdmInterface(const QString& unit, const QString& name, const QList<QString>& ownOperations)
{
    const QString xmlNamespace = QStringLiteral("urn:U_SDM-") + name;
    const QList<QString> applicationServer
        = catalogueWords(u"AS_ApplyUpdates AS_GetRecords AS_DataRequest AS_GetProviderNames AS_GetParams "
                         u"AS_RowRequest AS_Execute");
    // For the name Example the action is stored as urn:U_SDM-Example#%operationName%, with the
    // placeholder left in.
    registerInterfaceSettings(InvRegistry(),
        { name, unit, xmlNamespace, QStringLiteral("utf-8"),
            xmlNamespace + QStringLiteral("#%operationName%"), InvokeStyle::Rpc,
            applicationServer + ownOperations });
}

UnitRegistration sdmUnit(
    const QString& unit, const QString& interfaceName, const QList<QString>& ownOperations)
{
    // The arguments are captured by copy because the callback runs after sdmUnit() has returned.
    return UnitRegistration(unit, [interfaceName, ownOperations](const QString& name) {
        registerSdmInterface(name, interfaceName, ownOperations);
        registerDataContracts(name);
    });
}

} // namespace services
