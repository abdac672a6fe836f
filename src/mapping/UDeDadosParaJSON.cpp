/*
 * Holds five fixed tables that tie dataset columns and JSON keys to a field type, and turns them
 * into lists the rest of the program reads through global pointers. The first initialization
 * builds the lists and sets the pointers; the finalization that matches it clears the pointers and
 * destroys the lists. A counter in one shared state object decides which calls do the work, so the
 * calls must come in pairs. Two of the lists are keyed by column and three by JSON key, and a
 * reader has to know which kind it holds.
 */
#include "mapping/UDeDadosParaJSON.h"

#include <algorithm>
#include <array>

namespace mapping {

// These pointers only borrow: the lists belong to the UnitState below. Code that keeps a copy of
// one is left with a dangling pointer after the last finalization.
MappingList* CamposTitulo = nullptr;
MappingList* CamposTipoImpressao = nullptr;
MappingList* CamposCedente = nullptr;
MappingList* CamposConta = nullptr;
MappingList* CamposConvenio = nullptr;

TDeDadosParaJSON::TDeDadosParaJSON(
    QString ANomeColunaDataSet, QString ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon)
    : m_nomeColunaDataSet(std::move(ANomeColunaDataSet))
    , m_nomeColunaAPI(std::move(ANomeColunaAPI))
    , m_tipoDoCampoJSON(ATipoDoCampoJSon)
{
}

// MAPPING must not be null, since mapping() and destroyItems dereference it unchecked. Adding may
// move the items, which ends the life of references obtained from key(); the mappings are separate
// heap objects and stay where they are.
void MappingList::add(QString key, std::unique_ptr<TDeDadosParaJSON> mapping)
{
    m_items.emplace_back(std::move(key), std::move(mapping));
}

// A linear search with an exact, case-sensitive match. Where a key repeats, only its first item
// can be found: in CamposTitulo the empty key gives index 25, TituloCodDesconto, and the other
// items without a column are reached only by index.
int MappingList::indexOf(const QString& key) const
{
    const auto found
        = std::find_if(m_items.begin(), m_items.end(), [&](const auto& item) { return item.first == key; });
    return found == m_items.end() ? -1 : static_cast<int>(found - m_items.begin());
}

// The list keeps ownership; the pointer holds until destroyItems or the end of the list.
const TDeDadosParaJSON* MappingList::find(const QString& key) const
{
    const int index = indexOf(key);
    return index < 0 ? nullptr : &mapping(index);
}

void MappingList::destroyItems(const std::function<void(const TDeDadosParaJSON&)>& beforeDestroy)
{
    // The loop fixes the order of destruction, which clearing the vector alone would not promise.
    // While it runs, earlier items already hold null mappings, so the callback must not read them
    // through the list.
    for (auto& item : m_items) {
        try {
            if (beforeDestroy)
                beforeDestroy(*item.second);
        } catch (...) {
            // One mapping that cannot be handled does not keep the others alive.
        }
        // Stands outside the try block so that it runs whether or not the callback threw.
        item.second.reset();
    }
    m_items.clear();
}

namespace {

// A mapping of the lists whose key is the dataset column: column, JSON key, type.
struct ColumnMapping {
    // Views can be kept here because the tables fill them from string literals, which last as long
    // as the program.
    QStringView column;
    QStringView key;
    TJSONTipoCampo type;
};

// A mapping of the lists whose key is the JSON key: both names stay empty.
struct KeyMapping {
    QStringView key;
    TJSONTipoCampo type;
};

// The row order becomes the list order. An empty column marks a key that no column feeds; some
// rows repeat the JSON key as the column name. VALOR is the only row that is not tpString, so
// dates, rates and day counts are typed as strings too.
constexpr ColumnMapping camposTitulo[] = {
    { u"LOCAL_PAGAMENTO", u"TituloLocalPagamento", tpString },
    { u"CONTA_CORRENTE_DEFAULT", u"CedenteContaNumero", tpString },
    { u"DIGITO_CONTA_CORRENTE_DEFAULT", u"CedenteContaNumeroDV", tpString },
    { u"ID_ESPECIE_COBRANCA", u"CedenteConvenioNumero", tpString },
    { u"CODIGO_BANCO", u"CedenteContaCodigoBanco", tpString },
    { u"CNPJ_CLIENTE", u"SacadoCPFCNPJ", tpString },
    { u"EMAIL_FINANCEIRO", u"SacadoEmail", tpString },
    { u"ENDERECO_NUMERO_PLUGBOLETO", u"SacadoEnderecoNumero", tpString },
    { u"BAIRRO", u"SacadoEnderecoBairro", tpString },
    { u"CEP", u"SacadoEnderecoCep", tpString },
    { u"CIDADE", u"SacadoEnderecoCidade", tpString },
    { u"COMPLEMENTO_CEDENTE", u"SacadoEnderecoComplemento", tpString },
    { u"ENDERECO", u"SacadoEnderecoLogradouro", tpString },
    { u"SacadoEnderecoPais", u"SacadoEnderecoPais", tpString },
    { u"UF", u"SacadoEnderecoUf", tpString },
    { u"NOME_CLIENTE", u"SacadoNome", tpString },
    { u"SacadoTelefone", u"SacadoTelefone", tpString },
    { u"SacadoCelular", u"SacadoCelular", tpString },
    { u"DATA_EMISSAO", u"TituloDataEmissao", tpString },
    { u"DATA_VENCIMENTO", u"TituloDataVencimento", tpString },
    { u"NUMERO_TITULO_BANCO", u"TituloNossoNumero", tpString },
    { u"NUMERO_TITULO", u"TituloNumeroDocumento", tpString },
    { u"VALOR", u"TituloValor", tpMoney },
    { u"ACEITE_COBRANCA", u"TituloAceite", tpString },
    { u"TituloDocEspecie", u"TituloDocEspecie", tpString },
    { u"", u"TituloCodDesconto", tpString },
    { u"DATA_DESCONTO", u"TituloDataDesconto", tpString },
    { u"DESCONTO", u"TituloValorDescontoTaxa", tpString },
    { u"", u"TituloCodDesconto2", tpString },
    { u"", u"TituloDataDesconto2", tpString },
    { u"", u"TituloValorDescontoTaxa2", tpString },
    { u"", u"TituloCodigoJuros", tpString },
    { u"", u"TituloDataJuros", tpString },
    { u"", u"TituloValorJuros", tpString },
    { u"TituloCodigoMulta", u"TituloCodigoMulta", tpString },
    { u"TituloDataMulta", u"TituloDataMulta", tpString },
    { u"MULTA", u"TituloValorMultaTaxa", tpString },
    { u"TituloCodProtesto", u"TituloCodProtesto", tpString },
    { u"DIAS_PROTESTO", u"TituloPrazoProtesto", tpString },
    { u"", u"TituloCodBaixaDevolucao", tpString },
    { u"", u"TituloPrazoBaixa", tpString },
    { u"", u"TituloSacadorAvalista", tpString },
    { u"", u"TituloSacadorAvalistaEndereco", tpString },
    { u"", u"TituloSacadorAvalistaCidade", tpString },
    { u"", u"TituloSacadorAvalistaCEP", tpString },
    { u"", u"TituloSacadorAvalistaUF", tpString },
    { u"", u"TituloInscricaoSacadorAvalista", tpString },
    { u"", u"TituloEmissaoBoleto", tpString },
    { u"", u"TituloCategoria", tpString },
    { u"", u"TituloPostagemBoleto", tpString },
    { u"", u"TituloCodEmissaoBloqueto", tpString },
    { u"", u"TituloOutrosAcrescimos", tpString },
    { u"", u"TituloInformacoesAdicionais", tpString },
    { u"", u"TituloInstrucoes", tpString },
    { u"", u"TituloParcela", tpString },
    { u"", u"TituloVariacaoCarteira", tpString },
    { u"", u"TituloCodigoReferencia", tpString },
    { u"", u"TituloTipoCobranca", tpString },
};

constexpr ColumnMapping camposTipoImpressao[] = {
    { u"TIPO_IMPRESSAO_PLUGBOLETO", u"TipoImpressao", tpInteger },
};

// Only the type is carried into the mapping for these rows. find(u"CedenteEmail") yields an object
// whose two names are empty, so the JSON key has to be taken from the list's own key.
constexpr KeyMapping camposCedente[] = {
    { u"CedenteRazaoSocial", tpString },
    { u"CedenteNomeFantasia", tpString },
    { u"CedenteCPFCNPJ", tpString },
    { u"CedenteEnderecoLogradouro", tpString },
    { u"CedenteEnderecoNumero", tpString },
    { u"CedenteEnderecoComplemento", tpString },
    { u"CedenteEnderecoBairro", tpString },
    { u"CedenteEnderecoCEP", tpString },
    { u"CedenteEnderecoCidadeIBGE", tpString },
    { u"CedenteTelefone", tpString },
    { u"CedenteEmail", tpString },
};

constexpr KeyMapping camposConta[] = {
    { u"ContaCodigoBanco", tpString },
    { u"ContaAgencia", tpString },
    { u"ContaAgenciaDV", tpString },
    { u"ContaNumero", tpString },
    { u"ContaNumeroDV", tpString },
    { u"ContaTipo", tpString },
    { u"ContaCodigoBeneficiario", tpString },
    { u"ContaCodigoEmpresa", tpString },
    { u"ContaValidacaoAtiva", tpBoolean },
    { u"ContaImpressaoAtualizada", tpBoolean },
};

// The covenant's API keys are field names only; no list holds a value.
constexpr KeyMapping camposConvenio[] = {
    { u"ConvenioNumero", tpString },
    { u"ConvenioDescricao", tpString },
    { u"ConvenioCarteira", tpString },
    { u"ConvenioEspecie", tpString },
    { u"ConvenioPadraoCNAB", tpString },
    { u"ConvenioReiniciarDiariamente", tpBoolean },
    { u"ConvenioNumeroRemessa", tpString },
    { u"ConvenioUtilizaVan", tpBoolean },
    { u"Conta", tpInteger },
    { u"ConvenioDensidaDeRemessa", tpInteger },
    { u"ConvenioApiId", tpString },
    { u"ConvenioApiKey", tpString },
    { u"ConvenioApiSecret", tpString },
    { u"ConvenioEstacao", tpString },
    { u"ConvenioNossoNumeroBanco", tpBoolean },
};

// The counter tells how many initializations are still open. The lists sit in the order that
// initialization assigns to the global pointers, and the probe is kept from one cycle to the next.
struct UnitState {
    int counter = 0;
    std::array<std::unique_ptr<MappingList>, 5> lists;
    std::function<void(const TDeDadosParaJSON&)> probe;
};

// A local static is created on first use, so a call made during the start-up of another source
// file still finds it constructed.
UnitState& state()
{
    static UnitState unit;
    return unit;
}

// The row type picks between the two overloads and the array gives its own size, so a new row in a
// table needs no change here. The column is stored twice, as the item's key and inside the
// mapping.
template <std::size_t Size> std::unique_ptr<MappingList> listOf(const ColumnMapping (&mappings)[Size])
{
    auto list = std::make_unique<MappingList>();
    for (const ColumnMapping& mapping : mappings) {
        list->add(mapping.column.toString(),
            std::make_unique<TDeDadosParaJSON>(
                mapping.column.toString(), mapping.key.toString(), mapping.type));
    }
    return list;
}

template <std::size_t Size> std::unique_ptr<MappingList> listOf(const KeyMapping (&mappings)[Size])
{
    auto list = std::make_unique<MappingList>();
    for (const KeyMapping& mapping : mappings)
        list->add(
            mapping.key.toString(), std::make_unique<TDeDadosParaJSON>(QString(), QString(), mapping.type));
    return list;
}

} // namespace

namespace UDeDadosParaJSON {

void initialization()
{
    UnitState& unit = state();
    // Only the step from 0 to 1 builds; a second call takes the counter to 2 and leaves the lists
    // alone. The counter is a plain int, so calls from several threads would have to be serialised
    // by the caller.
    if (unit.counter++ != 0)
        return;
    // This order and the indexes below must change together, or a pointer would lead to another
    // table's list.
    unit.lists = { listOf(camposTitulo), listOf(camposTipoImpressao), listOf(camposCedente),
        listOf(camposConta), listOf(camposConvenio) };
    CamposTitulo = unit.lists[0].get();
    CamposTipoImpressao = unit.lists[1].get();
    CamposCedente = unit.lists[2].get();
    CamposConta = unit.lists[3].get();
    CamposConvenio = unit.lists[4].get();
}

// Needs an earlier initialization to match. An unmatched first call would take the counter to -1,
// and the next initialization would only bring it back to 0 without building anything.
void finalization()
{
    UnitState& unit = state();
    if (--unit.counter != 0)
        return;
    // Cleared before anything is destroyed, so a probe that looks at the globals sees null and not
    // a half-emptied list.
    CamposTitulo = CamposTipoImpressao = CamposCedente = CamposConta = CamposConvenio = nullptr;
    for (auto& list : unit.lists) {
        if (!list)
            continue;
        list->destroyItems(unit.probe);
        list.reset();
    }
}

// Replaces the previous probe; an empty function turns it off. It can be set before the lists
// exist, as it is read only when the last finalization destroys them.
void setFinalizationProbe(std::function<void(const TDeDadosParaJSON&)> probe)
{
    state().probe = std::move(probe);
}

} // namespace UDeDadosParaJSON

} // namespace mapping
