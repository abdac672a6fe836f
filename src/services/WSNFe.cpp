/*
 * Keeps the NF-e interface's operations as text and passes them to transportUnit, which returns
 * the finished unit. The first call of WSNFe creates the unit; later calls return the same object
 * without reading the text again.
 */
#include "services/WSNFe.h"

#include "services/transport_interface.h"

namespace services {

namespace {

// The operations of INFe in registry order, each followed by the parameters that this catalogue
// knows of it.
constexpr char16_t nfeOperations[] = uR"operations(
BuscarNotasFiscaisVinculadas chaveCTe=string
EnviarStreamImagemCanhoto imagem=stream
EnviarImagemCanhotoLeituraOCR
EnviarImagemCanhoto dataEntregaNotaCliente=dateTime
BuscarCargasAguardandoNotasFiscais
ConfirmarRecebimentoCargaAguardandoNotasFiscais
EnviarArquivoXMLNFe arquivo=stream
IntegrarNotasFiscais
IntegrarNotasFiscaisComAverbacaoeValePedagio
IntegrarNotaFiscal tokenXML=record:Dominio.ObjetosDeValor.Embarcador.NFe:TokenNF
InformarCancelamentoNotaFiscal
IntegrarNotaFiscalPorPedido
SolicitarNotasFiscais
BuscarCanhotosAvulsos
BuscarNotasFiscaisComRecebimentoConfirmadoNoDestinatario
ConfirmarRecebimentoNotaFiscalComRecebimentoConfirmadoNoDestinatario
ExcluirNotaFiscalPorChave
ExcluirNotaFiscal
RemoverNotaFiscal
InformarNotasFiscaisPorNumeroControle
InformarDadosContabeisNotaFiscal
IntegrarDadosNotasFiscais
EnviarStreamImagemOcorrencia
EnviarDigitalizacaoCanhoto
EnviarImagemOcorrencia
BuscarCanhotosNotasFiscaisDigitalizados
ConfirmarIntegracaoDigitalizacaoCanhotoNotasFiscais
BuscarCanhoto
BuscarCanhotoPorChaveNFe
SolicitarCancelamentoDoPedido
EnvioNFeColeta
BuscarNotasPorNumeroCarga
EnviarXMLNotaFiscal
VincularNotaFiscal
)operations";

} // namespace

UnitRegistration& WSNFe()
{
    // IntegrarNotaFiscal takes tokenXML as a record, TokenNF of
    // Dominio.ObjetosDeValor.Embarcador.NFe. The data-contract catalogue lists that type for WSNFe
    // and gives its elements as AverbacaoNF, TipoNotaFiscalIntegrada and Token, so renaming it
    // means changing both texts.
    static UnitRegistration unit
        = transportUnit(QStringLiteral("WSNFe"), QStringLiteral("INFe"), nfeOperations);
    return unit;
}

} // namespace services
