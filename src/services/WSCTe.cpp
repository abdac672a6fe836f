/*
 * Holds a text catalogue of the CT-e interface's operations and hands it to transportUnit together
 * with the unit and interface names. The unit is built on the first call of WSCTe and shared by
 * all later callers. The compiler sees the catalogue as plain characters, so a misspelt operation
 * or parameter still builds.
 */
#include "services/WSCTe.h"

#include "services/transport_interface.h"

namespace services {

namespace {

// The operations of ICTe in registry order, each followed by the parameters that this catalogue
// knows of it.
constexpr char16_t cteOperations[] = uR"operations(
BuscarAverbacaoCTes protocolo=record:Dominio.ObjetosDeValor.WebService.Carga:Protocolos tipoDocumentoRetorno=enum:Dominio.ObjetosDeValor.Embarcador.Enumeradores:TipoDocumentoRetorno
BuscarCTes protocolo=record:Dominio.ObjetosDeValor.WebService.Carga:Protocolos tipoDocumentoRetorno=enum:Dominio.ObjetosDeValor.Embarcador.Enumeradores:TipoDocumentoRetorno inicio=int limite=int
BuscarCTesTk
BuscarCTesPorCarga
BuscarCTesPorOcorrencia
BuscarCTesPorBoleto
BuscarCTesPorPeriodo
BuscarCTesPorPeriodoTk
BuscarCTesComplementaresAguardandoIntegracao
ConfirmarIntegracaoCTeComplementar
GerarCCe
EnviarCCe
ConfirmarRecebimentoCancelamentoCTeComplementar
BuscarCTePorProtocolo
InformarPrevisaoPagamentoCTe
ConfirmarPagamentoCTe
BuscarProtocoloCTesCanceladosAguardandoConfirmacaoConsulta
BuscarTitulosPorPeriodo
BuscarCTeCanceladoPorProtocolo
ConfirmarConsultaCTeCancelado
BuscarOutrosDocsPorPeriodo
BuscarFaturaCTes
QuitarTituloCTe
BuscarFaturasCTePorProtocolo
BuscarNotaFiscal
BuscarCTesFaturadosPendenteDeIntegracao
ConfirmarIntegracaoCTeFaturado
VerificarSituacaoCTe
EnviarArquivoXMLCTe
AnularCTe
IntegrarDadosCTesAnteriores
IntegrarCTesAnteriores
ReemitirCTesRejeitados
RetornarIntegracaoPagamento
BuscarCTePorChave
EnviarCTeAnterior
EnviarDadosAverbacao
BuscarDadosAverbacao
SalvarDadosDoMercante
IntegrarDadosCTeAnteriores
RealizarAnulacaoGerencial
EnviarCTe
)operations";

} // namespace

UnitRegistration& WSCTe()
{
    // An entry reads as an operation followed by name=kind pairs; a record or enumeration adds its
    // namespace and type after colons. BuscarCTes thus has protocolo, tipoDocumentoRetorno, inicio
    // and limite, the last two plain int, while BuscarCTesTk stands alone because no parameter is
    // listed for it.
    static UnitRegistration unit
        = transportUnit(QStringLiteral("WSCTe"), QStringLiteral("ICTe"), cteOperations);
    return unit;
}

} // namespace services
