/*
 * Describes an interface with the single operation execute and wraps it in a unit built on first
 * use. The callback registers the interface, its method and its parameters before the data
 * contracts.
 */
#include "services/WS_PamCard.h"

#include "services/data_contract_registration.h"
#include "services/interface_registry.h"
#include "services/unit_registration.h"
#include "services/xml_namespaces.h"

namespace services {

namespace {

void registerInterface(const QString& unit)
{
    const QString name = QStringLiteral("WSTransacional");
    const QString execute = QStringLiteral("execute");
    const QString result = QStringLiteral("return");
    InterfaceRegistry& registry = InvRegistry();
    // No WSDL encoding and no SOAP action: the service names neither.
    registerInterfaceSettings(
        registry, { name, unit, xml_namespaces::pamCard(), {}, {}, InvokeStyle::Document, { execute } });
    // The result's name appears here and again as a parameter below, where its array items are
    // named "fields". Both entries have to carry the same name, which the shared variable ensures.
    registry.registerMethod({ name, execute, {}, result, Optional | Unqualified });
    registry.registerParameter({ name, execute, QStringLiteral("arg0"), {}, {}, Unqualified });
    registry.registerParameter({ name, execute, result, {},
        { { QStringLiteral("ArrayItemName"), QStringLiteral("fields") } }, Unqualified });
}

} // namespace

UnitRegistration& WS_PamCard()
{
    static UnitRegistration unit(QStringLiteral("WS_PamCard"), [](const QString& name) {
        registerInterface(name);
        registerDataContracts(name);
    });
    return unit;
}

} // namespace services
