/*
 * Creates one unit on the first call and returns that same object afterwards; its callback
 * registers the SOAP interface's settings and then the data contracts, both under the name it
 * receives.
 */
#include "services/InvoiceCareServices1.h"

#include "services/data_contract_registration.h"
#include "services/interface_registry.h"
#include "services/unit_registration.h"
#include "services/xml_namespaces.h"

namespace services {

UnitRegistration& InvoiceCareServices1()
{
    static UnitRegistration unit(QStringLiteral("InvoiceCareServices1"), [](const QString& name) {
        const QString xmlNamespace = xml_namespaces::dotNetPlaceholder();
        // The placeholder follows the namespace directly, so any separator must already end the
        // namespace text.
        registerInterfaceSettings(InvRegistry(),
            { QStringLiteral("InvoiceCareServicesSoap"), name, xmlNamespace, QStringLiteral("utf-8"),
                xmlNamespace + QStringLiteral("%operationName%"), InvokeStyle::Document,
                { QStringLiteral("ObterDadosNFe"), QStringLiteral("ObterListagemNFe") } });
        registerDataContracts(name);
    });
    return unit;
}

} // namespace services
