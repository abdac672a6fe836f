/*
 * Lists the MDF-e interface's operations as text, one to a line, and turns the list into a unit
 * through transportUnit. WSMDFe does this on its first call and returns a reference to that one
 * static object from then on, so its callers share any change made to it.
 */
#include "services/WSMDFe.h"

#include "services/transport_interface.h"

namespace services {

namespace {

// The operations of IMDFe in registry order, each followed by the parameters that this catalogue
// knows of it.
constexpr char16_t mdfeOperations[] = uR"operations(
BuscarMDFes protocoloIntegracaoCarga=int tipoDocumentoRetorno=enum:Dominio.ObjetosDeValor.Embarcador.Enumeradores:TipoDocumentoRetorno inicio=int limite=int
BuscarMDFesPorCarga protocoloIntegracaoCarga=int tipoDocumentoRetorno=enum:Dominio.ObjetosDeValor.Embarcador.Enumeradores:TipoDocumentoRetorno inicio=int limite=int
BuscarMDFesPorPeriodo dataInicial=string dataFinal=string tipoDocumentoRetorno=enum:Dominio.ObjetosDeValor.Embarcador.Enumeradores:TipoDocumentoRetorno inicio=int limite=int
BuscarMDFesPorMDFeManual protocoloIntegracaoMDFeManual=int tipoDocumentoRetorno=enum:Dominio.ObjetosDeValor.Embarcador.Enumeradores:TipoDocumentoRetorno inicio=int limite=int
BuscarMDFePorProtocolo protocoloMDFe=int tipoDocumentoRetorno=enum:Dominio.ObjetosDeValor.Embarcador.Enumeradores:TipoDocumentoRetorno
SolicitarEncerramentoMDFePorChaveCTe chaveCTe=string
EnviarArquivoXMLMDFe arquivo=stream
ConsultaStatusMDFePorChaveCTe chaveCTe=string
SolicitarEmissaoMDFe mdfeManual=record:Dominio.ObjetosDeValor.WebService.MDFe:MDFeManual
EnviarMDFeAquaviario mdfeAquaviario=record:Dominio.ObjetosDeValor.WebService.MDFe:MDFeAquaviario
AtualizarSituacaoMDFeAquaviario chaveMDFe=string statusMDFe=enum:Dominio.Enumeradores:StatusMDFe protocolo=string dataEvento=dateTime mensagemRetornoSefaz=string motivo=string
)operations";

} // namespace

UnitRegistration& WSMDFe()
{
    // Spaces part the parameters, and colons part kind, namespace and type. In
    // statusMDFe=enum:Dominio.Enumeradores:StatusMDFe the type is StatusMDFe, which the
    // data-contract catalogue lists in that namespace for WSMDFe; the two spellings have to stay
    // alike to mean the same type.
    static UnitRegistration unit
        = transportUnit(QStringLiteral("WSMDFe"), QStringLiteral("IMDFe"), mdfeOperations);
    return unit;
}

} // namespace services
