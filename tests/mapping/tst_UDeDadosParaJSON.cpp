/*
 * Checks the mapping lists that translate dataset columns into JSON keys and types, and the
 * reference-counted load and unload that creates and destroys them. The lists hang on global
 * pointers, so each test runs between init(), which loads them, and cleanup(), which releases
 * them. The data-driven tests hand those globals around by address and read the list behind them
 * only once the test body runs. Tests that call initialization() or finalization() themselves must
 * leave exactly one load outstanding, because cleanup() gives back one.
 */
#include "mapping/UDeDadosParaJSON.h"
#include "test_registry.h"

#include <QTest>

using namespace Qt::StringLiterals;
using mapping::TJSONTipoCampo;

// Makes the pointer-to-pointer known to Qt's meta-type system, so that it can be the type of a
// test data column.
Q_DECLARE_METATYPE(mapping::MappingList**)

class TestUDeDadosParaJSON : public QObject {
    Q_OBJECT
private slots:
    // Runs before every data row as well as before every plain test, so each row works on a load
    // of its own.
    void init() { mapping::UDeDadosParaJSON::initialization(); }
    void cleanup()
    {
        // The probe goes first because finalization() would call it: one left behind by a test
        // that stopped early may hold references to that test's dead local variables.
        mapping::UDeDadosParaJSON::setFinalizationProbe({});
        mapping::UDeDadosParaJSON::finalization();
    }

    // Qt Test calls a _data function before init(), when the lists for the coming row are not
    // loaded yet. The rows therefore store the address of each global pointer; the pointer's value
    // taken here would not be the list the test gets.
    void shouldBuildTheFiveListsInFull_data()
    {
        QTest::addColumn<mapping::MappingList**>("list");
        QTest::addColumn<int>("items");
        QTest::newRow("CamposTitulo") << &mapping::CamposTitulo << 58;
        QTest::newRow("CamposTipoImpressao") << &mapping::CamposTipoImpressao << 1;
        QTest::newRow("CamposCedente") << &mapping::CamposCedente << 11;
        QTest::newRow("CamposConta") << &mapping::CamposConta << 10;
        QTest::newRow("CamposConvenio") << &mapping::CamposConvenio << 15;
    }

    void shouldBuildTheFiveListsInFull()
    {
        QFETCH(mapping::MappingList**, list);
        // Checks the pointer before the next line goes through it; a failed QVERIFY returns from
        // the test.
        QVERIFY(*list);
        QTEST((*list)->count(), "items");
    }

    void shouldFindTheFirstItemWithoutAColumnByTheEmptyKey()
    {
        const mapping::MappingList& titulo = *mapping::CamposTitulo;
        // An item without a dataset column has an empty key, so many items share that key. The
        // lookup answers with the first of them, at zero-based index 25, which means that 25 items
        // with a key come before it.
        const mapping::TDeDadosParaJSON* found = titulo.find(QString());
        QVERIFY(found);
        QCOMPARE(found->NomeColunaAPI(), u"TituloCodDesconto"_s);
        QCOMPARE(titulo.indexOf(QString()), 25);

        // The others are reached only by walking the list, in their order.
        QStringList withoutColumn;
        for (int index = 0; index < titulo.count(); ++index) {
            if (titulo.key(index).isEmpty()) {
                // An empty key has to go together with an empty column name; the API name is then
                // the only thing that tells these items apart.
                QVERIFY(titulo.mapping(index).NomeColunaDataSet().isEmpty());
                withoutColumn.append(titulo.mapping(index).NomeColunaAPI());
            }
        }
        // 26 of the 58 items have no column, which leaves 32 that can be found by a key of their
        // own. The checks on the first, second and last name pin the order as well as the number.
        QCOMPARE(withoutColumn.size(), 26);
        QCOMPARE(withoutColumn.first(), u"TituloCodDesconto"_s);
        QCOMPARE(withoutColumn.at(1), u"TituloCodDesconto2"_s);
        QCOMPARE(withoutColumn.last(), u"TituloTipoCobranca"_s);
    }

    void shouldMapEachColumnToItsKeyAndType_data()
    {
        QTest::addColumn<mapping::MappingList**>("list");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("key");
        QTest::addColumn<TJSONTipoCampo>("type");
        // Holds the address of the global, not the list, for the same reason as the other rows:
        // the list is loaded later, by init().
        mapping::MappingList** titulo = &mapping::CamposTitulo;
        QTest::newRow("issue date as text")
            << titulo << u"DATA_EMISSAO"_s << u"TituloDataEmissao"_s << mapping::tpString;
        QTest::newRow("due date as text")
            << titulo << u"DATA_VENCIMENTO"_s << u"TituloDataVencimento"_s << mapping::tpString;
        QTest::newRow("discount date as text")
            << titulo << u"DATA_DESCONTO"_s << u"TituloDataDesconto"_s << mapping::tpString;
        QTest::newRow("discount as text")
            << titulo << u"DESCONTO"_s << u"TituloValorDescontoTaxa"_s << mapping::tpString;
        QTest::newRow("fine as text")
            << titulo << u"MULTA"_s << u"TituloValorMultaTaxa"_s << mapping::tpString;
        QTest::newRow("protest days as text")
            << titulo << u"DIAS_PROTESTO"_s << u"TituloPrazoProtesto"_s << mapping::tpString;
        QTest::newRow("value as money") << titulo << u"VALOR"_s << u"TituloValor"_s << mapping::tpMoney;
        // Here the column and the JSON key are the same text, so this row alone would not notice
        // the two being swapped; the rows above do.
        QTest::newRow("column named like its key")
            << titulo << u"SacadoEnderecoPais"_s << u"SacadoEnderecoPais"_s << mapping::tpString;
        QTest::newRow("print type as integer")
            << &mapping::CamposTipoImpressao << u"TIPO_IMPRESSAO_PLUGBOLETO"_s << u"TipoImpressao"_s
            << mapping::tpInteger;
    }

    void shouldMapEachColumnToItsKeyAndType()
    {
        QFETCH(mapping::MappingList**, list);
        QFETCH(QString, column);
        // The lookup goes by the dataset column, and the item found must carry that same column
        // next to the JSON key and type of the row.
        const mapping::TDeDadosParaJSON* found = (*list)->find(column);
        QVERIFY(found);
        QCOMPARE(found->NomeColunaDataSet(), column);
        QTEST(found->NomeColunaAPI(), "key");
        QTEST(found->TipoDoCampoJSON(), "type");
    }

    void shouldKeyTheAssignorListsByTheJsonKeyAlone_data()
    {
        QTest::addColumn<mapping::MappingList**>("list");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QList<TJSONTipoCampo>>("types");
        // Builds a run of text types, so a row only has to spell out the places where the type
        // differs.
        const auto strings = [](int count) { return QList<TJSONTipoCampo>(count, mapping::tpString); };
        QTest::newRow("CamposConta") << &mapping::CamposConta
                                     << QStringList(
                                            { u"ContaCodigoBanco"_s, u"ContaAgencia"_s, u"ContaAgenciaDV"_s,
                                                u"ContaNumero"_s, u"ContaNumeroDV"_s, u"ContaTipo"_s,
                                                u"ContaCodigoBeneficiario"_s, u"ContaCodigoEmpresa"_s,
                                                u"ContaValidacaoAtiva"_s, u"ContaImpressaoAtualizada"_s })
                                     << strings(8) + QList<TJSONTipoCampo>(2, mapping::tpBoolean);
        // The types line up with the keys by position: 5 texts, then 5 mixed ones from
        // ConvenioReiniciarDiariamente to ConvenioDensidaDeRemessa, then 4 texts and a final
        // boolean, 15 in all. A key inserted in the middle needs its type at the same place.
        QTest::newRow("CamposConvenio")
            << &mapping::CamposConvenio
            << QStringList({ u"ConvenioNumero"_s, u"ConvenioDescricao"_s, u"ConvenioCarteira"_s,
                   u"ConvenioEspecie"_s, u"ConvenioPadraoCNAB"_s, u"ConvenioReiniciarDiariamente"_s,
                   u"ConvenioNumeroRemessa"_s, u"ConvenioUtilizaVan"_s, u"Conta"_s,
                   u"ConvenioDensidaDeRemessa"_s, u"ConvenioApiId"_s, u"ConvenioApiKey"_s,
                   u"ConvenioApiSecret"_s, u"ConvenioEstacao"_s, u"ConvenioNossoNumeroBanco"_s })
            << strings(5)
                + QList<TJSONTipoCampo> { mapping::tpBoolean, mapping::tpString, mapping::tpBoolean,
                      mapping::tpInteger, mapping::tpInteger }
                + strings(4) + QList<TJSONTipoCampo> { mapping::tpBoolean };
        QTest::newRow("CamposCedente")
            << &mapping::CamposCedente
            << QStringList({ u"CedenteRazaoSocial"_s, u"CedenteNomeFantasia"_s, u"CedenteCPFCNPJ"_s,
                   u"CedenteEnderecoLogradouro"_s, u"CedenteEnderecoNumero"_s,
                   u"CedenteEnderecoComplemento"_s, u"CedenteEnderecoBairro"_s, u"CedenteEnderecoCEP"_s,
                   u"CedenteEnderecoCidadeIBGE"_s, u"CedenteTelefone"_s, u"CedenteEmail"_s })
            << strings(11);
    }

    void shouldKeyTheAssignorListsByTheJsonKeyAlone()
    {
        QFETCH(mapping::MappingList**, list);
        QStringList keys;
        QList<TJSONTipoCampo> types;
        for (int index = 0; index < (*list)->count(); ++index) {
            const mapping::TDeDadosParaJSON& item = (*list)->mapping(index);
            // In these lists the JSON key exists only as the list's key; both names inside the
            // item stay empty. Code that reads NomeColunaAPI() here gets nothing and has to use
            // key(index).
            QVERIFY(item.NomeColunaDataSet().isEmpty());
            QVERIFY(item.NomeColunaAPI().isEmpty());
            keys.append((*list)->key(index));
            types.append(item.TipoDoCampoJSON());
        }
        // Comparing the whole sequences also catches a changed order, a missing key or an extra
        // one.
        QTEST(keys, "keys");
        QTEST(types, "types");
    }

    void shouldKeepTheListsFromLoadToUnload()
    {
        // init() loaded the unit; a second initialisation only takes the counter.
        mapping::MappingList* titulo = mapping::CamposTitulo;
        QVERIFY(titulo);
        // The count goes from 1 to 2 here, and the finalization() below brings it back to 1, so
        // the same list object has to survive both calls.
        mapping::UDeDadosParaJSON::initialization();
        QCOMPARE(mapping::CamposTitulo, titulo);
        mapping::UDeDadosParaJSON::finalization();
        QCOMPARE(mapping::CamposTitulo, titulo);

        // Takes the count from 1 to 0. Only this call destroys the lists, and it must also reset
        // the globals to null so that nobody follows a dangling pointer.
        mapping::UDeDadosParaJSON::finalization();
        QVERIFY(!mapping::CamposTitulo);
        QVERIFY(!mapping::CamposTipoImpressao);
        QVERIFY(!mapping::CamposCedente);
        QVERIFY(!mapping::CamposConta);
        QVERIFY(!mapping::CamposConvenio);
        mapping::UDeDadosParaJSON::initialization(); // for cleanup()
        QVERIFY(mapping::CamposConvenio);
    }

    void shouldDestroyEveryMappingPastAFailingOne()
    {
        int handled = 0;
        // The probe counts before it throws, so the failing item is included. The exception must
        // not leave finalization(), and the items after it must still be handled.
        mapping::UDeDadosParaJSON::setFinalizationProbe([&](const mapping::TDeDadosParaJSON& item) {
            ++handled;
            if (item.NomeColunaAPI() == u"SacadoEmail")
                throw std::runtime_error("cannot release the mapping");
        });

        mapping::UDeDadosParaJSON::finalization();

        // The sum of the five list sizes, 95: one call of the probe for each item, with none
        // skipped after the failure.
        QCOMPARE(handled, 58 + 1 + 11 + 10 + 15);
        QVERIFY(!mapping::CamposTitulo);
        // The probe refers to the local counter, so it is removed before this function ends.
        mapping::UDeDadosParaJSON::setFinalizationProbe({});
        mapping::UDeDadosParaJSON::initialization(); // for cleanup()
    }

    void shouldKeepTheSettersValues()
    {
        // The constructor takes column, API name and type in that order. Each setter below then
        // writes a value different from the constructor's, so a setter without effect would show.
        mapping::TDeDadosParaJSON item(u"VALOR"_s, u"TituloValor"_s, mapping::tpMoney);
        item.setNomeColunaDataSet(u"VALOR_TITULO"_s);
        item.setNomeColunaAPI(u"TituloValorDocumento"_s);
        item.setTipoDoCampoJSON(mapping::tpNumeric);
        QCOMPARE(item.NomeColunaDataSet(), u"VALOR_TITULO"_s);
        QCOMPARE(item.NomeColunaAPI(), u"TituloValorDocumento"_s);
        QCOMPARE(item.TipoDoCampoJSON(), mapping::tpNumeric);
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so the moc output included below has to be
// compiled into this same file.
MP_GUILESS_TEST(TestUDeDadosParaJSON)
#include "tst_UDeDadosParaJSON.moc"
