/*
 * Turns two texts, one listing XML types by namespace and one listing the elements of records,
 * into a catalogue that can be searched by type. The constructor reads the types first, then the
 * element blocks, and joins them: a listed record takes the elements of the first block that
 * matches its namespace and name. Both texts pass their namespaces through the same resolve call,
 * which is what lets a short form such as $ravex meet in the two. A line that cannot be read
 * raises an exception, so construction fails instead of leaving a partial catalogue. The catalogue
 * is built once, on the first call of instance, and is handed out as const.
 */
#include "services/data_contract_catalogue.h"

#include "services/catalogue_text.h"
#include "services/xml_namespaces.h"

#include <QStringView>

#include <algorithm>

#include <stdexcept>

namespace services {

namespace {

// Every registered XML type, by namespace. A "namespace" line names the namespace and the units
// that register it; "record", "array", "enum" and "simple" lines name its types (an enumeration
// with its values in parentheses where they are known); a "twin" line gives the XML name, the
// class holding the properties and the class deriving from it.
constexpr char16_t typesText[] = uR"catalogue(
namespace Dominio.Enumeradores WSCargas WSNFe WSCTe WSMDFe
enum FormaAverbacaoCTE IntegradoraAverbacao OpcaoSimNao StatusAverbacaoCTe StatusCCe StatusMDFe
enum TipoAmbiente TipoAverbacaoCTe TipoCTE TipoCampoCCe TipoCompraValePedagio TipoDocumentoAnulacao
enum TipoDocumentoAverbacao TipoDocumentoCTe TipoImpressao TipoPagamento TipoPessoa
enum TipoPropostaFeeder TipoProprietarioVeiculo TipoRateioProdutos TipoSeguro TipoServico
enum TipoTomador UnidadeMedida
namespace Dominio.ObjetosDeValor WSCargas WSNFe WSCTe WSMDFe
record Cliente Empresa Filial Localidade Motorista
array ArrayOfMotorista
namespace Dominio.ObjetosDeValor.CTe WSCargas WSCTe
record Observacao
array ArrayOfObservacao
namespace Dominio.ObjetosDeValor.Embarcador.CTe WSCargas WSCTe
record ApoliceSeguro CTe CTeAnulacao CTeComplementar CTeSubstituicao DadosAverbacao
record DocumentoAnterior DocumentoAnteriorPapel Duplicata InformacaoCarga InformacaoModal ModalAereo
record ModalAereoManuseio ModalAquaviario ModalAquaviarioBalsa ModalAquaviarioContainer
record ModalAquaviarioContainerDocumento ModalDutoviario ModalFerroviario ModalFerroviarioFerrovia
record ModalMultimodal ModalMultimodalContainer ModalMultimodalContainerDocumento ModalRodoviario
record NFe NotaFiscal Observacao OutroDocumento ProdutoPerigoso QuantidadeCarga Seguradora Seguro
record TokenCte UnidadeMedida
array ArrayOfCTe ArrayOfDadosAverbacao ArrayOfDocumentoAnterior ArrayOfDocumentoAnteriorPapel
array ArrayOfModalAereoManuseio ArrayOfModalAquaviarioBalsa ArrayOfModalAquaviarioContainer
array ArrayOfModalAquaviarioContainerDocumento ArrayOfModalFerroviarioFerrovia
array ArrayOfModalMultimodalContainer ArrayOfModalMultimodalContainerDocumento ArrayOfNFe
array ArrayOfNotaFiscal ArrayOfObservacao ArrayOfOutroDocumento ArrayOfProdutoPerigoso
array ArrayOfQuantidadeCarga ArrayOfSeguro ArrayOfTokenCte
namespace Dominio.ObjetosDeValor.Embarcador.Carga WSCargas WSNFe WSCTe WSMDFe
record AgrupamentoCarga Anexo Averbacao BlocoCarregamento CargaPedidoProduto Carregamento
record CarregamentoPreCarga CentroCusto Container Distribuicao DivisaoCapacidadeModeloVeicular Doca
record EDINotfis EmpresaResponsavel FaixaTemperatura FreteNegociado FreteNegociadoAprovador
record Funcionario ModeloVeicular Motorista MotoristaContato Navio Porto PropostaComercial Schedule
record TerminalPorto TipoCargaEmbarcador TipoContainer TipoDetalhe TipoOperacao Transbordo
record UnidadeDeMedida Viagem
array ArrayOfAnexo ArrayOfBlocoCarregamento ArrayOfCargaPedidoProduto ArrayOfCarregamento
array ArrayOfContainer ArrayOfDistribuicao ArrayOfDivisaoCapacidadeModeloVeicular ArrayOfEDINotfis
array ArrayOfFreteNegociadoAprovador ArrayOfModeloVeicular ArrayOfMotorista ArrayOfMotoristaContato
array ArrayOfSchedule ArrayOfTerminalPorto ArrayOfTipoCargaEmbarcador ArrayOfTipoOperacao
array ArrayOfTransbordo
namespace Dominio.ObjetosDeValor.Embarcador.Carga.MontagemCarga WSCargas
record BlocoCarregamento
array ArrayOfBlocoCarregamento
namespace Dominio.ObjetosDeValor.Embarcador.ConfiguracaoContabil WSCargas WSCTe
record CentroResultado ContaContabil
array ArrayOfContaContabil
namespace Dominio.ObjetosDeValor.Embarcador.Documentos WSCargas
record Documentacao Protocolos
array ArrayOfDocumentacao ArrayOfProtocolos
namespace Dominio.ObjetosDeValor.Embarcador.Enumeradores WSCargas WSNFe WSCTe WSMDFe
array ArrayOfDiaSemana
enum AcondicionamentoCarga ClassificacaoNFe DiaSemana DirecaoViagemMultimodal Escolaridade
enum EstadoCivil FerroviaResponsavel FretePrepaid IndicadorIE IndicativoColetaEntrega
enum InformacaoManuseio ModalPropostaMultimodal ModalidadePagamentoFrete ModeloNotaFiscal
enum ModoCompraValePedagioTarget PagamentoMaritimo ParametroRateioFormula RegimeTributario
enum ResponsavelSeguro RetornoSolicitacaoCancelamento SeguradoraAverbacao SituacaoAlteracaoPedido
enum SituacaoAverbacaoFechamento SituacaoCTeSefaz SituacaoCancelamentoCarga SituacaoCanhoto
enum SituacaoCarga SituacaoDigitalizacaoCanhoto SituacaoDocumento SituacaoFatura SituacaoFilial
enum SituacaoNFeSefaz SituacaoRetornoFreteRota SituacaoTrackingDocumentacao StatusEXP StatusNfe
enum StatusPedidoEmbarcador StatusTitulo TipoArea TipoCalculoCargaFracionada TipoCancelamentoCarga
enum TipoCanhoto TipoCarroceria TipoCobrancaMultimodal TipoComercial TipoComponenteFrete
enum TipoContaBanco TipoDocumentoRetorno(Nenhum,PDF,XML,Todos) TipoEmbarcacao
enum TipoEmissaoCTeDocumentos TipoFavorecidoCIOT TipoFilial TipoIMO
enum TipoInclusaoPedagioBaseCalculoICMS TipoIntegracao TipoModal TipoModalMDFe
enum TipoModeloVeicularCarga TipoMotorista TipoNotaFiscalIntegrada(Faturamento,RemessaPallet)
enum TipoOperacaoNotaFiscal TipoOutroDocumento TipoPagamentoCIOT TipoParentesco TipoPedido TipoProbe
enum TipoPropostaMultimodal TipoPropriedadeContainer TipoPropriedadeVeiculo TipoRodado
enum TipoServicoCarga TipoServicoMultimodal TipoTipoSubareaCliente TipoTrackingDocumentacao
enum TipoTrafego TipoUltimoPontoRoteirizacao TipoVeiculo UnidadeDeMedidaCTeAereo UsoMaterial Vazio
namespace Dominio.ObjetosDeValor.Embarcador.Escrituracao WSCTe
record RetornoIntegracaoPagamento
namespace Dominio.ObjetosDeValor.Embarcador.Filial WSCargas WSNFe
record Filial
namespace Dominio.ObjetosDeValor.Embarcador.Financeiro WSCargas WSNFe WSCTe WSMDFe
record CentroResultado Justificativa PlanoDeConta
namespace Dominio.ObjetosDeValor.Embarcador.Frete WSCargas WSNFe WSCTe
record Componente ComponenteAdicional FreteRota FreteValor
array ArrayOfComponenteAdicional
namespace Dominio.ObjetosDeValor.Embarcador.Frota WSCargas WSNFe WSCTe WSMDFe
record Equipamento Marca Modelo Proprietario SegmentoVeiculo TecnologiaRastreador
record TipoComunicacaoRastreador Veiculo
array ArrayOfEquipamento ArrayOfVeiculo
namespace Dominio.ObjetosDeValor.Embarcador.ICMS WSCargas WSNFe WSCTe
record ICMS
namespace Dominio.ObjetosDeValor.Embarcador.ISS WSCargas WSNFe WSCTe
record ISS
namespace Dominio.ObjetosDeValor.Embarcador.Localidade WSCargas WSNFe WSCTe WSMDFe
record Endereco EnderecoDadosComplementares Pais Regiao
namespace Dominio.ObjetosDeValor.Embarcador.Logistica WSCargas
record Fronteira SubareaCliente
array ArrayOfSubareaCliente
namespace Dominio.ObjetosDeValor.Embarcador.NFe WSCargas WSNFe
record Canhoto CanhotoAvulso CanhotoNotaFiscal Lote NotaFiscal NotaFiscalChave
record NotaFiscalContabilizacao TokenNF Volume
array ArrayOfCanhoto ArrayOfCanhotoAvulso ArrayOfLote ArrayOfNotaFiscal ArrayOfNotaFiscalChave
array ArrayOfTokenNF ArrayOfVolume
namespace Dominio.ObjetosDeValor.Embarcador.Pedido WSCargas WSNFe
record BlocosPedidosCarregamento CanalEntrega CanalVenda Deposito FinalidadeProduto LinhaSeparacao
record MarcaProduto Produto ProdutoDivisaoCapacidade RateioFreteProduto
record RateioFreteProdutoComponentes TipoEmbalagem
array ArrayOfBlocosPedidosCarregamento ArrayOfProduto ArrayOfProdutoDivisaoCapacidade
array ArrayOfRateioFreteProduto ArrayOfRateioFreteProdutoComponentes
namespace Dominio.ObjetosDeValor.Embarcador.Pessoas WSCargas WSNFe WSCTe WSMDFe
record Banco Certificado DadosBancarios Empresa GrupoPessoa Pessoa
array ArrayOfDadosBancarios
namespace Dominio.ObjetosDeValor.Embarcador.Produtos WSCargas WSNFe
record EnderecoProduto
namespace Dominio.ObjetosDeValor.Embarcador.Usuarios WSCargas
record PerfilAcesso
namespace Dominio.ObjetosDeValor.Enumerador WSCargas WSNFe WSCTe WSMDFe
enum OrgaoEmissorRG
namespace Dominio.ObjetosDeValor.MDFe WSNFe WSMDFe
record CIOT ValePedagio
array ArrayOfCIOT ArrayOfValePedagio
namespace Dominio.ObjetosDeValor.WebService WSCargas WSNFe WSCTe WSMDFe
record InformacoesAdicionais MesoRegiao TipoDT TipoPercurso UnidadeNegocio
namespace Dominio.ObjetosDeValor.WebService.CTe WSCargas WSCTe
record CCe CTe CTeAnterior CTeAnteriorNota CTeAverbacao CTeComplementar CTeFatura CampoCCe CamposCCe
record DadosCTes DadosDoMercante DocumentosCTe Faturas FaturasCTe RequestAnulacaoGerencial
record SituacaoCTe Titulo
array ArrayOfCTe ArrayOfCTeAnterior ArrayOfCTeAnteriorNota ArrayOfCTeAverbacao
array ArrayOfCTeComplementar ArrayOfCTeFatura ArrayOfCampoCCe ArrayOfDocumentosCTe ArrayOfFaturas
array ArrayOfSituacaoCTe ArrayOfTitulo
namespace Dominio.ObjetosDeValor.WebService.Carga WSCargas WSNFe WSCTe
twin CargaIntegracao CargaIntegracao2 CargaIntegracao
twin Protocolos Protocolos4 Protocolos2
record AjusteDatasPedido Booking BookingContainer BookingContainerDetails BookingPortage
record BookingPortageCargoDetails BookingPortageFreight BookingPortageRoutingInformation
record BookingStatus BookingStatusAir BookingStatusMaritme Carga CargaAgrupadaAguardandoIntegracao
record CargaAtualizacaoRolagem CargaCancelamento CargaDocumentos CargaFilhaAguardandoIntegracao
record CargaIntegracao CargaIntegracaoCompleta CargaPreCalculoFrete CargaPreCalculoFreteDadosPedido
record CargaRotaFrete CargaSituacao CodigosIntegracao DadosTransporte DadosTransporteMaritimo
record Despachante EmbarqueContainer Especie InLand NavioViagem NotaFiscal Pedido PortoViagem
record PostagemCorreios PracaValePedagio Protocolos RetornoBooking ValePedagio ViaTransporte
array ArrayOfCarga ArrayOfCargaAgrupadaAguardandoIntegracao ArrayOfCargaFilhaAguardandoIntegracao
array ArrayOfCargaIntegracao ArrayOfCargaPreCalculoFreteDadosPedido ArrayOfCargaSituacao
array ArrayOfNotaFiscal ArrayOfPedido ArrayOfPostagemCorreios ArrayOfPracaValePedagio
array ArrayOfProtocolos ArrayOfValePedagio
namespace Dominio.ObjetosDeValor.WebService.Carga.Agrupamento WSCargas
record Agrupador PedidoAgrupamento Roteirizacao
array ArrayOfPedidoAgrupamento ArrayOfRoteirizacao
namespace Dominio.ObjetosDeValor.WebService.Carga.Resumo WSCargas
record Carga Documento Pedido
array ArrayOfDocumento ArrayOfPedido
namespace Dominio.ObjetosDeValor.WebService.CargaCancelamento WSCargas
record CargaCancelamento EnvioCancelamentoAverbacaoCTe EnvioCancelamentoCTe EnvioCancelamentoCarga
record JustificativaCancelamento
array ArrayOfCargaCancelamento ArrayOfEnvioCancelamentoAverbacaoCTe ArrayOfEnvioCancelamentoCTe
namespace Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira WSCargas
record Carregamento Pedido Produto
array ArrayOfPedido ArrayOfProduto
namespace Dominio.ObjetosDeValor.WebService.GestaoPatio WSCargas
record AtualizacaoStatusEtapa
array ArrayOfAtualizacaoStatusEtapa
namespace Dominio.ObjetosDeValor.WebService.MDFe WSMDFe
record MDFe MDFeAquaviario MDFeManual ProtocoloMDFeManual
array ArrayOfMDFe
namespace Dominio.ObjetosDeValor.WebService.NFe WSNFe
record DadosNotaFiscal
array ArrayOfDadosNotaFiscal
namespace Dominio.ObjetosDeValor.WebService.Ocorrencia WSCTe
record Ocorrencia Pedido
array ArrayOfPedido
namespace Dominio.ObjetosDeValor.WebService.Pedido WSCargas WSNFe
record AlteracaoPedido Filiais Organizacao RetornoAlteracaoPedido
array ArrayOfFiliais ArrayOfOrganizacao ArrayOfRetornoAlteracaoPedido
namespace Dominio.ObjetosDeValor.WebService.Rest WSCargas
record DocumentoTransporte Motorista Veiculo
array ArrayOfMotorista ArrayOfVeiculo
namespace Dominio.ObjetosDeValor.WebService.Rest.Unilever WSCargas
record Pedido Stage
array ArrayOfPedido ArrayOfStage
namespace SGT.WebService WSCargas WSNFe WSCTe WSMDFe
record PaginacaoOfCTeAverbacaopIzbOyUQ PaginacaoOfCTeComplementarpIzbOyUQ
record PaginacaoOfCTeFaturapIzbOyUQ PaginacaoOfCTepIzbOyUQ PaginacaoOfCanhoto6G1AQy_Sx
record PaginacaoOfCanhotoAvulso6G1AQy_Sx PaginacaoOfCarregamentoYCIsJlsP
record PaginacaoOfDadosNotaFiscalgj5B5PAD PaginacaoOfMDFeUBGeyIFJ PaginacaoOfModeloVeicularYCIsJlsP
record PaginacaoOfNotaFiscal6G1AQy_Sx PaginacaoOfProtocolosVQbIXuKl PaginacaoOfProtocolosoGuvdyq5
record PaginacaoOfRetornoAlteracaoPedidoR2jBdO9H PaginacaoOfTipoCargaEmbarcadorYCIsJlsP
record PaginacaoOfTipoOperacaoYCIsJlsP PaginacaoOfTitulopIzbOyUQ PaginacaoOfValePedagioVQbIXuKl
record PaginacaoOfint RetornoOfAgrupamentoCargaYCIsJlsP
record RetornoOfArrayOfCargaAgrupadaAguardandoIntegracaoVQbIXuKl
record RetornoOfArrayOfCargaCancelamentog6I2ue_Sm RetornoOfArrayOfCargaIntegracaoVQbIXuKl
record RetornoOfArrayOfCargaSituacaoVQbIXuKl RetornoOfArrayOfCargaVQbIXuKl
record RetornoOfArrayOfDadosAverbacao_S2VakUsz RetornoOfArrayOfDocumentacaooGuvdyq5
record RetornoOfArrayOfEDINotfisYCIsJlsP RetornoOfArrayOfProtocolosVQbIXuKl
record RetornoOfArrayOfRateioFreteProdutoknUzgH84 RetornoOfArrayOfSituacaoCTepIzbOyUQ
record RetornoOfArrayOfstringuHEDJ7Dj RetornoOfCTe_S2VakUsz RetornoOfCTepIzbOyUQ
record RetornoOfCanhotoNotaFiscal6G1AQy_Sx RetornoOfCargaCancelamentoVQbIXuKl RetornoOfCargaVQbIXuKl
record RetornoOfCargapqvO6z3K RetornoOfCarregamentoPreCargaYCIsJlsP RetornoOfDocumentosCTepIzbOyUQ
record RetornoOfFaturasCTepIzbOyUQ RetornoOfMDFeUBGeyIFJ
record RetornoOfPaginacaoOfCTeAverbacaopIzbOyUQ51p1vPsU
record RetornoOfPaginacaoOfCTeComplementarpIzbOyUQ51p1vPsU
record RetornoOfPaginacaoOfCTeFaturapIzbOyUQ51p1vPsU RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU
record RetornoOfPaginacaoOfCanhoto6G1AQy_Sx51p1vPsU
record RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU
record RetornoOfPaginacaoOfCarregamentoYCIsJlsP51p1vPsU
record RetornoOfPaginacaoOfDadosNotaFiscalgj5B5PAD51p1vPsU RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU
record RetornoOfPaginacaoOfModeloVeicularYCIsJlsP51p1vPsU
record RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU
record RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU RetornoOfPaginacaoOfProtocolosoGuvdyq551p1vPsU
record RetornoOfPaginacaoOfRetornoAlteracaoPedidoR2jBdO9H51p1vPsU
record RetornoOfPaginacaoOfTipoCargaEmbarcadorYCIsJlsP51p1vPsU
record RetornoOfPaginacaoOfTipoOperacaoYCIsJlsP51p1vPsU RetornoOfPaginacaoOfTitulopIzbOyUQ51p1vPsU
record RetornoOfPaginacaoOfValePedagioVQbIXuKl51p1vPsU RetornoOfPaginacaoOfint51p1vPsU
record RetornoOfProtocoloMDFeManualUBGeyIFJ RetornoOfProtocolosVQbIXuKl
record RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX RetornoOfStatusMDFeCgwIm_SdB RetornoOfboolean
record RetornoOfint RetornoOfstring
namespace $arrays WSCargas WSNFe WSCTe WSMDFe
array ArrayOfanyType ArrayOfint ArrayOfstring
namespace $message WSNFe WSCTe WSMDFe
simple StreamBody
namespace $ravex WSIntegracaoRavex
record Anomalia Cliente CoordenadaRoteiro DestinatarioProgramacao Entrega EntregaPlanejada Indicadores Item
record ItemAnomalia ItemDevolucao Motorista NotaEntregue NotaFiscal Pessoa Produto Retorno RetornoDevolucao
record ReturnDataset RoteiroViagem StatusVeiculo Table1 Transportadora Viagem ViagemPlanejada programacao
record sgrAdicionarProgramacaoResult sgrCancelaProgramacaoResult sgrEditarProgramacaoResult
record sgrRetornaReservasCliente sgrRetornaReservasClienteResult
array ArrayOfAnomalia ArrayOfCoordenadaRoteiro ArrayOfDestinatarioProgramacao ArrayOfEntrega
array ArrayOfEntregaPlanejada ArrayOfIndicadores ArrayOfItem ArrayOfItemAnomalia ArrayOfItemDevolucao
array ArrayOfNotaEntregue ArrayOfNotaFiscal ArrayOfRetornoDevolucao ArrayOfTable1
namespace $tempuri InvoiceCareServices1
simple ObterDadosNFeResult ObterListagemNFeResult
namespace $pamcard WS_PamCard
record requestTO fieldTO
array responseTO
namespace urn:ActionWebService WS_CEP
record CepStruct
array CepStructArray
namespace urn:U_SDM WS_MDE
record NFeStruct
array NFeStructArray
)catalogue";

// The elements of the records, in their order: "?" an optional element with a specified flag,
// "!" an element always written; then the name, the kind and, for records, enumerations and
// arrays, the namespace and XML name of the type (of an array: of its items, and the items'
// element name). A name ending in "*" stands for every record of the namespace that begins so.
constexpr char16_t elementsText[] = uR"catalogue(
elements SGT.WebService RetornoOf*
? CodigoMensagem int
? DataRetorno string
? Mensagem string
? Objeto any
? Status boolean
elements SGT.WebService PaginacaoOf*
? Itens array
? NumeroTotalDeRegistro int
elements Dominio.ObjetosDeValor.WebService.Carga Protocolos
? Destinatario record Dominio.ObjetosDeValor.Embarcador.Pessoas Pessoa
? ParametroIdentificacaoCliente string
? RastreamentoPedido string
? Remetente record Dominio.ObjetosDeValor.Embarcador.Pessoas Pessoa
? protocoloIntegracaoCarga int
? protocoloIntegracaoPedido int
elements Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira Carregamento
? DataHoraEncaixe string
? Filial record Dominio.ObjetosDeValor.Embarcador.Filial Filial
? ModeloVeicular record Dominio.ObjetosDeValor.Embarcador.Carga ModeloVeicular
? Motorista record Dominio.ObjetosDeValor.Embarcador.Carga Motorista
? Pedidos array Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira Pedido Pedido
? TipoCarga record Dominio.ObjetosDeValor.Embarcador.Carga TipoCargaEmbarcador
? TipoOperacao record Dominio.ObjetosDeValor.Embarcador.Carga TipoOperacao
? Transportador record Dominio.ObjetosDeValor.Embarcador.Pessoas Empresa
? Veiculo record Dominio.ObjetosDeValor.Embarcador.Frota Veiculo
elements Dominio.ObjetosDeValor.Embarcador.NFe TokenNF
? AverbacaoNF record Dominio.ObjetosDeValor.Embarcador.Carga Averbacao
? TipoNotaFiscalIntegrada enum Dominio.ObjetosDeValor.Embarcador.Enumeradores TipoNotaFiscalIntegrada
? Token string
elements Dominio.ObjetosDeValor.WebService.MDFe MDFeManual
? ListaCIOT array Dominio.ObjetosDeValor.MDFe CIOT CIOT
? ListaValePedagio array Dominio.ObjetosDeValor.MDFe ValePedagio ValePedagio
? Motoristas array Dominio.ObjetosDeValor.Embarcador.Carga Motorista Motorista
? ProtocolosDasCargas array $arrays int int
? Veiculo record Dominio.ObjetosDeValor.Embarcador.Frota Veiculo
elements $ravex programacao
? nrProgramacao string
? cdProduto string
! vlPeso decimal
? cdTipoCarga string
? nrCGCCPFLocalCarregamento string
! dtPrevIniCarreg dateTime
! dtPrevFimCarreg dateTime
! dtConfirmacao dateTime
? destinatarios array $ravex DestinatarioProgramacao DestinatarioProgramacao
elements $ravex DestinatarioProgramacao
? nrCGCCPFLocalDescarga string
? dsCliDestino string
? cdCidDestino string
! dtPrevChegada dateTime
? cdProdutoDestinatario string
! vlProdutoDestinatario decimal
? nrControleProgramacao1 string
? Observacao string
? flTrocaNota string
elements $ravex Retorno
! Id int
? Mensagem string
? Identificador string
elements $ravex sgrAdicionarProgramacaoResult
! ReturnID int
? ReturnDescription string
? ReturnDataset record $ravex ReturnDataset
elements $pamcard requestTO
? context string
? fields array $pamcard fieldTO fields
elements $pamcard fieldTO
? key string
? value string
elements urn:U_SDM NFeStruct
! chave string
! situacao string
! serie string
! dtautorizacao string
! dtemissao string
! dtcancelamento string
! docdestinatario string
! nomedestinatario string
! cnpj string
! nnf int
! codnf int
! xmldestinatario string
! eventos int
! email string
elements urn:ActionWebService CepStruct
! cod_munic string
! cep string
! endereco string
! uf string
! nome_munic string
! bairro string
)catalogue";

// Builds the exception but leaves the throw to the caller, so the compiler sees at each call site
// that control ends there. The line is put together again from its words with single spaces:
// "record Cliente" ahead of any namespace line gives "data-contract catalogue: cannot read record
// Cliente". The original spacing and the position in the text are not kept.
std::runtime_error catalogueError(const QList<QStringView>& tokens)
{
    QStringList words;
    for (QStringView token : tokens)
        words.append(token.toString());
    return std::runtime_error("data-contract catalogue: cannot read " + words.join(u' ').toStdString());
}

// Reads one word of a type line, with or without a list of values. The word must hold no space,
// even between the parentheses, because the line has already been split at spaces.
CatalogueType catalogueType(TypeKind kind, QStringView word)
{
    // The whole word serves as the name until an opening parenthesis is found. An enumeration
    // without one, such as StatusMDFe, keeps an empty value list, which means that its values are
    // not known here and not that it has none.
    CatalogueType type { word.toString(), kind, {} };
    const qsizetype open = word.indexOf(u'(');
    if (open < 0)
        return type;
    type.xmlName = word.left(open).toString();
    for (QStringView value : word.sliced(open + 1).chopped(1).tokenize(u','))
        type.values.append(value.toString());
    return type;
}

// Reads the type text in one pass in which the namespace opened last is the only state. Type and
// twin lines belong to that entry until the next namespace line, so moving a line across one
// changes the XML type it declares. Several lines of one kind simply add up, and the order of the
// text is the order of the result.
std::vector<CatalogueNamespace> readTypes()
{
    // The first word of a type line is looked up here, so a new kind of line needs an entry in
    // this table as well as a TypeKind value.
    static const std::pair<QStringView, TypeKind> kinds[] = {
        { u"record", TypeKind::Record },
        { u"array", TypeKind::Array },
        { u"enum", TypeKind::Enumeration },
        { u"simple", TypeKind::SimpleType },
    };
    std::vector<CatalogueNamespace> namespaces;
    // The views in tokens refer to typesText, which has static storage, so they stay valid for the
    // whole loop. catalogueLines drops blank lines, and for that reason first() can be called
    // without a check.
    for (const QList<QStringView>& tokens : catalogueLines(typesText)) {
        if (tokens.first() == u"namespace") {
            // A namespace line needs at least two words, since the second is read without a check.
            // For "namespace Dominio.ObjetosDeValor.CTe WSCargas WSCTe" the second word becomes
            // the address and the remaining two become the units. The same namespace written twice
            // would give two entries, as nothing is merged.
            CatalogueNamespace entry { xml_namespaces::resolve(tokens.at(1)), {}, {}, {} };
            // Unit names are copied as written and compared with nothing here, so a misspelt one
            // raises no error while the text is read.
            for (QStringView unit : tokens.sliced(2))
                entry.units.append(unit.toString());
            namespaces.push_back(std::move(entry));
            continue;
        }
        // Everything below writes to the last namespace, and back() on an empty vector is
        // undefined, so a type or twin line ahead of the first namespace line must stop here.
        if (namespaces.empty())
            throw catalogueError(tokens);
        // A twin line has exactly four words. With another count it falls through to the lookup
        // below, which has no "twin" entry, and so ends in the exception.
        if (tokens.first() == u"twin" && tokens.size() == 4) {
            // A twin records class names only and adds nothing to types. Protocolos, for example,
            // has the classes Protocolos4 and Protocolos2, yet it also has to appear in a record
            // line of the same namespace to become a record of the catalogue.
            namespaces.back().twins.push_back(
                { tokens.at(1).toString(), tokens.at(2).toString(), tokens.at(3).toString() });
            continue;
        }
        const auto kind = std::find_if(std::begin(kinds), std::end(kinds),
            [&](const auto& known) { return known.first == tokens.first(); });
        // An unknown first word is refused instead of skipped, so a mistyped kind cannot silently
        // remove a whole line of types.
        if (kind == std::end(kinds))
            throw catalogueError(tokens);
        // Each word after the kind is a type of its own, all sharing the kind found above; a line
        // holding the kind alone adds nothing.
        for (QStringView word : tokens.sliced(1))
            namespaces.back().types.push_back(catalogueType(kind->second, word));
    }
    return namespaces;
}

// Turns one element line into a descriptor by position: marker, name, kind, then namespace, type
// name and item name where they apply. "? CodigoMensagem int" gives an optional Int called
// CodigoMensagem, and "! vlPeso decimal" a Decimal that is not optional. The order of the words
// matters, because nothing but the position tells a name from a type.
ElementDescriptor element(const QList<QStringView>& tokens)
{
    static const std::pair<QStringView, ElementKind> kinds[] = {
        { u"string", ElementKind::String },
        { u"int", ElementKind::Int },
        { u"boolean", ElementKind::Boolean },
        { u"dateTime", ElementKind::DateTime },
        { u"decimal", ElementKind::Decimal },
        { u"enum", ElementKind::Enumeration },
        { u"record", ElementKind::Record },
        { u"array", ElementKind::Array },
        { u"any", ElementKind::Any },
    };
    // Marker, name and kind are read by index below, so fewer than three words must be turned away
    // first.
    if (tokens.size() < 3)
        throw catalogueError(tokens);
    const auto kind = std::find_if(
        std::begin(kinds), std::end(kinds), [&](const auto& known) { return known.first == tokens.at(2); });
    if (kind == std::end(kinds))
        throw catalogueError(tokens);
    // The optional flag comes from comparing the marker with "?"; "!" gives false. Type and item
    // name start empty and are filled only when the line is long enough.
    ElementDescriptor descriptor { tokens.at(1).toString(), kind->second, tokens.first() == u"?", {}, {} };
    // Namespace and type name count only as a pair, hence five words. "? Itens array" has three,
    // so it stays an array whose item type is left empty, as suits the many PaginacaoOf records
    // that share the line.
    if (tokens.size() >= 5)
        descriptor.type = { xml_namespaces::resolve(tokens.at(3)), tokens.at(4).toString() };
    // The sixth word is the element name of an array's items, which can differ from their type: "?
    // fields array $pamcard fieldTO fields" has items of type fieldTO, each written as an element
    // called fields.
    if (tokens.size() >= 6)
        descriptor.arrayItemName = tokens.at(5).toString();
    return descriptor;
}

// Elements that apply to one record, or to a family of records if the pattern ends in an asterisk.
// The namespace is stored resolved and is always compared in full; the asterisk works on the name
// alone.
struct ElementBlock {
    QString xmlNamespace;
    QString namePattern;
    std::vector<ElementDescriptor> elements;

    // Decides whether this block describes the given type, where first is the namespace and second
    // the name.
    bool matches(const XmlType& type) const
    {
        // The namespace has to be compared because names repeat across namespaces: Protocolos
        // exists under both Embarcador.Documentos and WebService.Carga, and only the latter has an
        // element block.
        if (type.first != xmlNamespace)
            return false;
        // Dropping the asterisk leaves a prefix that must stand at the start of the name.
        // RetornoOfPaginacaoOfint therefore matches RetornoOf* and not PaginacaoOf*, although it
        // contains both words, while PaginacaoOfint matches the second pattern. The comparison is
        // case-sensitive.
        if (namePattern.endsWith(u'*'))
            return type.second.startsWith(QStringView(namePattern).chopped(1));
        return type.second == namePattern;
    }
};

// Reads the element text in the same way as readTypes: a header opens a block and the lines after
// it fill that block, in the order in which they are written.
std::vector<ElementBlock> readElements()
{
    std::vector<ElementBlock> blocks;
    for (const QList<QStringView>& tokens : catalogueLines(elementsText)) {
        // A header has exactly three words. One with a different count is passed on as an element
        // line, where it fails either for being too short or because its third word is no known
        // kind.
        if (tokens.first() == u"elements" && tokens.size() == 3) {
            // Resolving the namespace here as in readTypes makes the later comparison work;
            // keeping the raw "$ravex" on one side would leave those records without elements.
            blocks.push_back({ xml_namespaces::resolve(tokens.at(1)), tokens.at(2).toString(), {} });
            continue;
        }
        // An element line needs a block to go into, so one ahead of the first header is an error.
        if (blocks.empty())
            throw catalogueError(tokens);
        blocks.back().elements.push_back(element(tokens));
    }
    return blocks;
}

} // namespace

// The namespaces are read in the initializer list, before the body runs, and the body derives the
// record list from them. Changing m_namespaces afterwards would not update m_records.
DataContractCatalogue::DataContractCatalogue()
    : m_namespaces(readTypes())
{
    // The blocks are needed only for the join and are discarded at the end of the constructor, so
    // each record has to take its own copy of the elements.
    const std::vector<ElementBlock> blocks = readElements();
    for (const CatalogueNamespace& xmlNamespace : m_namespaces) {
        for (const CatalogueType& type : xmlNamespace.types) {
            // Arrays, enumerations and simple types get no descriptor; they remain reachable
            // through the namespaces alone.
            if (type.kind != TypeKind::Record)
                continue;
            RecordDescriptor descriptor { { xmlNamespace.uri, type.xmlName }, {} };
            // The first matching block wins and blocks are not combined. Should a pattern and an
            // exact name ever cover the same record, the one written earlier in the text would
            // decide.
            const auto block = std::find_if(blocks.begin(), blocks.end(),
                [&](const ElementBlock& candidate) { return candidate.matches(descriptor.type); });
            // A record without a block is kept with an empty element list and raises no error.
            // Cliente of Dominio.ObjetosDeValor is such a case: the type is known, its elements
            // are not. A block whose type is listed nowhere goes unused in the same silent way.
            if (block != blocks.end())
                descriptor.elements = block->elements;
            m_records.push_back(std::move(descriptor));
        }
    }
}

// Gives access to one shared catalogue, so both texts are parsed once however many callers there
// are.
const DataContractCatalogue& DataContractCatalogue::instance()
{
    // Initialization of a local static is thread-safe, and other threads wait until it has
    // finished. If the constructor throws, the object counts as not initialized and the next call
    // tries again, so the reading error comes back on each call.
    static const DataContractCatalogue catalogue;
    return catalogue;
}

// Searches the records from the front and compares namespace and name together. The pointer refers
// to an entry owned by the catalogue, so the caller must not delete it. A null result covers
// unlisted types as well as listed arrays, enumerations and simple types, because only records are
// stored here.
const RecordDescriptor* DataContractCatalogue::record(const XmlType& type) const
{
    const auto found = std::find_if(m_records.begin(), m_records.end(),
        [&](const RecordDescriptor& record) { return record.type == type; });
    // A pointer that is not null says only that the record is listed; its elements may still be
    // empty, so callers have to tell the two cases apart.
    return found == m_records.end() ? nullptr : &*found;
}

} // namespace services
