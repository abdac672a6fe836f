/*
 * Registers one service under three interface names: a SOAP one with the full operation list and
 * two HTTP ones that share a shorter list. WSIntegracaoRavex builds the unit once, and its
 * callback registers the interfaces first and the data contracts second, passing both the name it
 * receives.
 */
#include "services/WSIntegracaoRavex.h"

#include "services/catalogue_text.h"
#include "services/data_contract_registration.h"
#include "services/interface_registry.h"
#include "services/unit_registration.h"
#include "services/xml_namespaces.h"

namespace services {

namespace {

// catalogueWords flattens the lines, so the breaks carry no meaning, but the order of the words is
// kept.
constexpr char16_t soapOperations[] = uR"operations(
sgrImportarProgramacao sgrAdicionarProgramacao sgrCancelaProgramacao sgrEditarProgramacao
sgrRetornaReservasCliente Autenticar ImportarViagem ImportarVendedor ImportarGerente ImportarSupervisor
ImportarPromotor ImportarMotorista GravarLog ImportarCliente ImportarTransportadora ImportarProduto
RetornarViagemDevolucao CancelarViagem ConsultaIndicadores ImportarRoteiroViagem RetornarAnomalias
RetornarNFsEntregues RetornarStatusVeiculo ConsultarPlacaDisponivel ImportarViagemFaturada
ImportarViagemPlanejada CancelarViagemPlanejada
)operations";

// The HTTP-GET and HTTP-POST bindings offer these, every parameter a string.
constexpr char16_t httpOperations[] = uR"operations(
sgrCancelaProgramacao sgrRetornaReservasCliente Autenticar GravarLog RetornarViagemDevolucao CancelarViagem
RetornarAnomalias RetornarNFsEntregues RetornarStatusVeiculo ConsultarPlacaDisponivel CancelarViagemPlanejada
)operations";

void registerInterfaces(const QString& unit)
{
    const QString xmlNamespace = xml_namespaces::ravex();
    const QString utf8 = QStringLiteral("utf-8");
    InterfaceRegistry& registry = InvRegistry();
    // The slash before the placeholder is added here, so a namespace that itself ended in one
    // would double it.
    registerInterfaceSettings(registry,
        { QStringLiteral("SiviraFullWebServiceSoap"), unit, xmlNamespace, utf8,
            xmlNamespace + QStringLiteral("/%operationName%"), InvokeStyle::Document,
            catalogueWords(soapOperations) });
    // Both HTTP bindings get an empty action pattern, the Rpc style and the shorter list, whose
    // names also occur in the SOAP list.
    for (const QString& binding :
        { QStringLiteral("SiviraFullWebServiceHttpGet"), QStringLiteral("SiviraFullWebServiceHttpPost") })
        registerInterfaceSettings(registry,
            { binding, unit, xmlNamespace, utf8, {}, InvokeStyle::Rpc, catalogueWords(httpOperations) });
}

} // namespace

UnitRegistration& WSIntegracaoRavex()
{
    static UnitRegistration unit(QStringLiteral("WSIntegracaoRavex"), [](const QString& name) {
        registerInterfaces(name);
        registerDataContracts(name);
    });
    return unit;
}

} // namespace services
