/*
 * Checks what the nine service-client units put into the interface registry: the interfaces with
 * their settings, their operations, and the method and parameter entries that go with them. The
 * units are initialised once before the first test, and all the tests then look at the one
 * registry that InvRegistry() returns. Most checks run from tables, where a slot ending in _data
 * supplies the rows and the slot of the same name tests one row at a time. Parameter entries are
 * turned into short texts first, so that whole lists can be compared and a mismatch can be read.
 * The last test initialises one unit again and finalises it, and expects the number of interfaces
 * to stay as it was.
 */
#include "service_units.h"
#include "test_registry.h"

#include "services/interface_registry.h"
#include "services/xml_namespaces.h"

#include <QTest>

using namespace Qt::StringLiterals;
using services::InvokeStyle;

namespace {

using services::xml_namespaces::dataContract;

// A parameter entry as "name options annotation=value ...".
QString describe(const services::ParameterEntry& entry)
{
    // The options appear as a plain number and the annotations in their stored order, so a change
    // in either shows up. An entry without annotations ends after the number, as in "chaveCTe 4".
    QString text = entry.name + u' ' + QString::number(entry.options);
    for (const services::Annotation& annotation : entry.annotations)
        text += u' ' + annotation.first + u'=' + annotation.second;
    return text;
}

// Keeps the order of the entries, so comparing the result also checks their order. No entries give
// an empty list.
QStringList describe(const std::vector<services::ParameterEntry>& entries)
{
    QStringList texts;
    for (const services::ParameterEntry& entry : entries)
        texts.append(describe(entry));
    return texts;
}

} // namespace

class TestInterfaceRegistry : public QObject {
    Q_OBJECT
private slots:
    // Runs once, not before each test: the registry is shared, so a test that changed it would
    // affect those after it.
    void initTestCase() { initializeServiceUnits(); }

    void shouldRegisterTheElevenInterfacesInTheUnitsOrder()
    {
        const auto& interfaces = services::InvRegistry().interfaces();
        QStringList names;
        for (const services::InterfaceEntry& entry : interfaces)
            names.append(entry.name);

        // The comparison covers the order as well as the names, so a unit initialised in another
        // place fails here.
        QCOMPARE(names,
            QStringList({ u"ISDMCep"_s, u"SiviraFullWebServiceSoap"_s, u"SiviraFullWebServiceHttpGet"_s,
                u"SiviraFullWebServiceHttpPost"_s, u"ICargas"_s, u"INFe"_s, u"ICTe"_s, u"IMDFe"_s,
                u"InvoiceCareServicesSoap"_s, u"ISDM"_s, u"WSTransacional"_s }));
        // Eleven interfaces come down to nine units, because the three in a row from
        // WSIntegracaoRavex are written once. If another unit's interface stood between them, that
        // name would appear twice.
        QCOMPARE(unitsInOrder(interfaces),
            QStringList({ u"WS_CEP"_s, u"WSIntegracaoRavex"_s, u"WSCargas"_s, u"WSNFe"_s, u"WSCTe"_s,
                u"WSMDFe"_s, u"InvoiceCareServices1"_s, u"WS_MDE"_s, u"WS_PamCard"_s }));
    }

    void shouldRegisterEachInterfaceWithItsSettings_data()
    {
        QTest::addColumn<QString>("interfaceName");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("targetNamespace");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("soapAction");
        QTest::addColumn<InvokeStyle>("style");

        // These namespaces come from xml_namespaces, so the rows check which one an interface uses
        // and not how it is spelled. The two that begin with urn: are written out in full.
        const QString ravex = services::xml_namespaces::ravex();
        const QString placeholder = services::xml_namespaces::dotNetPlaceholder();
        const QString utf8 = u"utf-8"_s;
        // %operationName% is expected as it stands: the registry holds the pattern, not the action
        // of one operation.
        QTest::newRow("postal codes, RPC") << u"ISDMCep"_s << u"WS_CEP"_s << u"urn:U_SDM-ISDMCep"_s << utf8
                                           << u"urn:U_SDM-ISDMCep#%operationName%"_s << InvokeStyle::Rpc;
        QTest::newRow("NF-e store, RPC") << u"ISDM"_s << u"WS_MDE"_s << u"urn:U_SDM-ISDM"_s << utf8
                                         << u"urn:U_SDM-ISDM#%operationName%"_s << InvokeStyle::Rpc;
        QTest::newRow("Ravex SOAP binding")
            << u"SiviraFullWebServiceSoap"_s << u"WSIntegracaoRavex"_s << ravex << utf8
            << ravex + u"/%operationName%"_s << InvokeStyle::Document;
        // Unlike the SOAP binding of the same unit, the two HTTP bindings are expected with the
        // Rpc style and without an action. They share its namespace and encoding.
        QTest::newRow("Ravex HTTP-GET, no action")
            << u"SiviraFullWebServiceHttpGet"_s << u"WSIntegracaoRavex"_s << ravex << utf8 << QString()
            << InvokeStyle::Rpc;
        QTest::newRow("Ravex HTTP-POST, no action")
            << u"SiviraFullWebServiceHttpPost"_s << u"WSIntegracaoRavex"_s << ravex << utf8 << QString()
            << InvokeStyle::Rpc;
        // The action is the namespace, the interface's name, a slash and the operation. No slash
        // is added after the placeholder namespace, while the Ravex row adds one.
        QTest::newRow("loads") << u"ICargas"_s << u"WSCargas"_s << placeholder << utf8
                               << placeholder + u"ICargas/%operationName%"_s << InvokeStyle::Document;
        QTest::newRow("NF-e") << u"INFe"_s << u"WSNFe"_s << placeholder << utf8
                              << placeholder + u"INFe/%operationName%"_s << InvokeStyle::Document;
        QTest::newRow("CT-e") << u"ICTe"_s << u"WSCTe"_s << placeholder << utf8
                              << placeholder + u"ICTe/%operationName%"_s << InvokeStyle::Document;
        QTest::newRow("MDF-e") << u"IMDFe"_s << u"WSMDFe"_s << placeholder << utf8
                               << placeholder + u"IMDFe/%operationName%"_s << InvokeStyle::Document;
        // Here the operation follows the namespace directly, without the interface's name in
        // between as in the four rows above.
        QTest::newRow("InvoiceCare") << u"InvoiceCareServicesSoap"_s << u"InvoiceCareServices1"_s
                                     << placeholder << utf8 << placeholder + u"%operationName%"_s
                                     << InvokeStyle::Document;
        QTest::newRow("PamCard, no encoding and no action")
            << u"WSTransacional"_s << u"WS_PamCard"_s << services::xml_namespaces::pamCard() << QString()
            << QString() << InvokeStyle::Document;
    }

    void shouldRegisterEachInterfaceWithItsSettings()
    {
        QFETCH(QString, interfaceName);
        // The result is a pointer that is null for a name the registry does not have, so it is
        // checked before the fields are read.
        const services::InterfaceEntry* entry = services::InvRegistry().interface(interfaceName);
        QVERIFY(entry);
        QTEST(entry->unit, "unit");
        QTEST(entry->targetNamespace, "targetNamespace");
        QTEST(entry->encoding, "encoding");
        QTEST(entry->defaultSoapAction, "soapAction");
        QTEST(entry->style, "style");
    }

    void shouldRegisterTheOperationsAndEntriesOfEachInterface_data()
    {
        // The three numbers are expected counts for one interface: its operations, its method
        // entries and its parameter entries over all operations.
        QTest::addColumn<QString>("interfaceName");
        QTest::addColumn<int>("operations");
        QTest::addColumn<int>("methodEntries");
        QTest::addColumn<int>("parameterEntries");
        // The catalogue has the full signatures of these; of the others, only some parameters.
        QTest::addColumn<bool>("signaturesComplete");

        // No method or parameter entries are expected here although there are nine operations; the
        // zeros are part of the check.
        QTest::newRow("ISDMCep") << u"ISDMCep"_s << 9 << 0 << 0 << true;
        QTest::newRow("ISDM") << u"ISDM"_s << 9 << 0 << 0 << true;
        QTest::newRow("SiviraFullWebServiceSoap") << u"SiviraFullWebServiceSoap"_s << 27 << 0 << 0 << true;
        QTest::newRow("SiviraFullWebServiceHttpGet")
            << u"SiviraFullWebServiceHttpGet"_s << 11 << 0 << 0 << true;
        QTest::newRow("SiviraFullWebServiceHttpPost")
            << u"SiviraFullWebServiceHttpPost"_s << 11 << 0 << 0 << true;
        // The 187 is the count for complete signatures. As the flag is false, the test expects
        // this comparison to fail, while the counts of operations and methods still have to match.
        QTest::newRow("ICargas") << u"ICargas"_s << 101 << 101 << 187 << false;
        QTest::newRow("INFe") << u"INFe"_s << 34 << 34 << 82 << false;
        QTest::newRow("ICTe") << u"ICTe"_s << 42 << 42 << 110 << false;
        // Each of the 11 operations has a result entry, which leaves 28 - 11 = 17 entries for
        // parameters.
        QTest::newRow("IMDFe") << u"IMDFe"_s << 11 << 11 << 28 << true;
        QTest::newRow("InvoiceCareServicesSoap") << u"InvoiceCareServicesSoap"_s << 2 << 0 << 0 << true;
        // The two parameter entries are the argument and the return value of its single operation.
        QTest::newRow("WSTransacional") << u"WSTransacional"_s << 1 << 1 << 2 << true;
    }

    void shouldRegisterTheOperationsAndEntriesOfEachInterface()
    {
        QFETCH(QString, interfaceName);
        QFETCH(bool, signaturesComplete);
        const services::InterfaceEntry* entry = services::InvRegistry().interface(interfaceName);
        QVERIFY(entry);
        // The cast gives the value the type of the column, which the comparison with the table
        // needs.
        QTEST(int(entry->operations.size()), "operations");
        QTEST(int(services::InvRegistry().methods(interfaceName).size()), "methodEntries");
        // Applies to the next comparison only, so it has to stay right before it. Once an
        // interface has all its entries, the comparison passes unexpectedly, which Qt Test reports
        // as a failure; its row then needs the flag set to true.
        if (!signaturesComplete)
            QEXPECT_FAIL("", "most operations are catalogued without their parameters", Continue);
        QTEST(int(services::InvRegistry().parameters(interfaceName).size()), "parameterEntries");
    }

    void shouldKeepTheOperationsInRegistryOrder_data()
    {
        // Only the two ends of each list are checked, enough to notice a list that was sorted or
        // turned round.
        QTest::addColumn<QString>("interfaceName");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // The order is not alphabetical: this list starts with a G and ends with an A.
        QTest::newRow("ICargas") << u"ICargas"_s << u"GerarEncaixeRetira"_s << u"AtualizarPrevisaoEntrega"_s;
        QTest::newRow("INFe") << u"INFe"_s << u"BuscarNotasFiscaisVinculadas"_s << u"VincularNotaFiscal"_s;
        QTest::newRow("ICTe") << u"ICTe"_s << u"BuscarAverbacaoCTes"_s << u"EnviarCTe"_s;
        QTest::newRow("IMDFe") << u"IMDFe"_s << u"BuscarMDFes"_s << u"AtualizarSituacaoMDFeAquaviario"_s;
        QTest::newRow("ISDMCep") << u"ISDMCep"_s << u"AS_ApplyUpdates"_s << u"ConsultaEndereco"_s;
        QTest::newRow("ISDM") << u"ISDM"_s << u"AS_ApplyUpdates"_s << u"ConsultaNotasDestinadas"_s;
        QTest::newRow("Ravex SOAP") << u"SiviraFullWebServiceSoap"_s << u"sgrImportarProgramacao"_s
                                    << u"CancelarViagemPlanejada"_s;
        QTest::newRow("Ravex HTTP-GET")
            << u"SiviraFullWebServiceHttpGet"_s << u"sgrCancelaProgramacao"_s << u"CancelarViagemPlanejada"_s;
    }

    void shouldKeepTheOperationsInRegistryOrder()
    {
        QFETCH(QString, interfaceName);
        const services::InterfaceEntry* entry = services::InvRegistry().interface(interfaceName);
        QVERIFY(entry);
        // first() and last() may not be called on an empty list.
        QVERIFY(!entry->operations.isEmpty());
        QTEST(entry->operations.first(), "first");
        QTEST(entry->operations.last(), "last");
    }

    void shouldGiveEveryTransportOperationAMethodAndAResultEntry_data()
    {
        QTest::addColumn<QString>("interfaceName");
        // These four follow the same pattern for results. WSTransacional has a method entry too,
        // but with other names and options, so it has a test of its own.
        for (const char* name : { "ICargas", "INFe", "ICTe", "IMDFe" })
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void shouldGiveEveryTransportOperationAMethodAndAResultEntry()
    {
        QFETCH(QString, interfaceName);
        const services::InterfaceRegistry& registry = services::InvRegistry();
        const auto methods = registry.methods(interfaceName);
        QVERIFY(!methods.empty());
        QStringList methodNames;
        for (const services::MethodEntry& method : methods) {
            methodNames.append(method.name);
            QCOMPARE(method.returnName, method.name + u"Result"_s);
            // The flags are combined and cast to unsigned so that both sides of the comparison
            // have the same type.
            QCOMPARE(method.options, unsigned(services::Optional | services::Nillable));
            const auto parameters = registry.parameters(interfaceName, method.name);
            QVERIFY(!parameters.empty());
            // The result entry has to come last, after those of the parameters. For BuscarMDFes
            // the text starts with "BuscarMDFesResult 4 Namespace=".
            QCOMPARE(describe(parameters.back()),
                method.name + u"Result 4 Namespace="_s + dataContract(u"SGT.WebService"));
        }
        // Equal lists mean one method entry for each operation, none left over, and both in the
        // same order.
        QCOMPARE(methodNames, registry.interface(interfaceName)->operations);
    }

    void shouldRegisterTheParameterEntriesOfTheOperation_data()
    {
        QTest::addColumn<QString>("interfaceName");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("entries");

        // The ending shared by the result entries of the .NET services; each row puts the
        // operation's name and "Result" in front of it.
        const QString result = u" 4 Namespace="_s + dataContract(u"SGT.WebService");
        QTest::newRow("record parameter, nillable, in its namespace")
            << u"ICargas"_s << u"GerarEncaixeRetira"_s
            << QStringList({ u"carregamentoIntegracao 4 Namespace="_s
                       + dataContract(u"Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira"),
                   u"GerarEncaixeRetiraResult"_s + result });
        // Integer parameters get no entry, so a list can be shorter than the operation's
        // signature. Here only the string and the result remain.
        QTest::newRow("string without annotation, integers without entry")
            << u"INFe"_s << u"BuscarNotasFiscaisVinculadas"_s
            << QStringList({ u"chaveCTe 4"_s, u"BuscarNotasFiscaisVinculadasResult"_s + result });
        // The stream is expected with options 0 and in the namespace for WCF messages, not in one
        // of the data contracts.
        QTest::newRow("message stream without options")
            << u"INFe"_s << u"EnviarStreamImagemCanhoto"_s
            << QStringList({ u"imagem 0 Namespace="_s + services::xml_namespaces::wcfMessage(),
                   u"EnviarStreamImagemCanhotoResult"_s + result });
        QTest::newRow("record and enumeration")
            << u"ICTe"_s << u"BuscarAverbacaoCTes"_s
            << QStringList(
                   { u"protocolo 4 Namespace="_s + dataContract(u"Dominio.ObjetosDeValor.WebService.Carga"),
                       u"tipoDocumentoRetorno 0 Namespace="_s
                           + dataContract(u"Dominio.ObjetosDeValor.Embarcador.Enumeradores"),
                       u"BuscarAverbacaoCTesResult"_s + result });
        // The enumeration's namespace differs from the one in the row above, so the two are not
        // interchangeable. The strings around it have no namespace, and the date-time is left out.
        QTest::newRow("date-time without entry")
            << u"IMDFe"_s << u"AtualizarSituacaoMDFeAquaviario"_s
            << QStringList(
                   { u"chaveMDFe 4"_s, u"statusMDFe 0 Namespace="_s + dataContract(u"Dominio.Enumeradores"),
                       u"protocolo 4"_s, u"mensagemRetornoSefaz 4"_s, u"motivo 4"_s,
                       u"AtualizarSituacaoMDFeAquaviarioResult"_s + result });
        QTest::newRow("nillable decimals") << u"ICargas"_s << u"AtualizarFaixaTemperatura"_s
                                           << QStringList({ u"faixaInicial 4"_s, u"faixaFinal 4"_s,
                                                  u"AtualizarFaixaTemperaturaResult"_s + result });
        // A nillable date-time does get an entry, unlike the plain one of
        // AtualizarSituacaoMDFeAquaviario.
        QTest::newRow("nillable date-time")
            << u"INFe"_s << u"EnviarImagemCanhoto"_s
            << QStringList({ u"dataEntregaNotaCliente 4"_s, u"EnviarImagemCanhotoResult"_s + result });
        // The result is called "return" and not "executeResult", and carries the name of its array
        // items instead of a namespace.
        QTest::newRow("PamCard, unqualified")
            << u"WSTransacional"_s << u"execute"_s
            << QStringList({ u"arg0 8"_s, u"return 8 ArrayItemName=fields"_s });
    }

    void shouldRegisterTheParameterEntriesOfTheOperation()
    {
        QFETCH(QString, interfaceName);
        QFETCH(QString, operation);
        // Compares the complete list, so an extra entry, a missing one or a changed order fails
        // the row.
        QTEST(describe(services::InvRegistry().parameters(interfaceName, operation)), "entries");
    }

    void shouldRegisterPamCardsMethodUnqualified()
    {
        const auto methods = services::InvRegistry().methods(u"WSTransacional"_s);
        // Also makes sure that front() below has an element to return.
        QCOMPARE(methods.size(), std::size_t(1));
        QCOMPARE(methods.front().name, u"execute"_s);
        QCOMPARE(methods.front().returnName, u"return"_s);
        // Unqualified takes the place of the Nillable that the four transport interfaces have.
        QCOMPARE(methods.front().options, unsigned(services::Optional | services::Unqualified));
    }

    void shouldFindInterfacesByUnitAndNamespace()
    {
        const services::InterfaceRegistry& registry = services::InvRegistry();
        // The SOAP, HTTP-GET and HTTP-POST bindings, which all come from this one unit.
        QCOMPARE(registry.interfacesOfUnit(u"WSIntegracaoRavex"_s).size(), std::size_t(3));
        // The five are ICargas, INFe, ICTe, IMDFe and InvoiceCareServicesSoap.
        QCOMPARE(registry.interfacesInNamespace(services::xml_namespaces::dotNetPlaceholder()).size(),
            std::size_t(5));
        // An unknown name has to give null; the checks on the entry in the tests above rely on it.
        QVERIFY(!registry.interface(u"IUnknownService"_s));
    }

    void shouldRegisterOnlyOnceWhileTheCounterIsTaken()
    {
        // Taken before the second initialisation and checked to be above zero, as comparing two
        // empty registries would prove nothing.
        const std::size_t interfaces = services::InvRegistry().interfaces().size();
        QVERIFY(interfaces > 0);
        // The unit is already initialised by initTestCase(), so this call must not add its
        // interface again. The finalisation below pairs with this call and must leave the
        // interface registered.
        services::WS_CEP().initialization();
        services::WS_CEP().finalization();
        QCOMPARE(services::InvRegistry().interfaces().size(), interfaces);
    }
};

MP_GUILESS_TEST(TestInterfaceRegistry)
#include "tst_interface_registry.moc"
