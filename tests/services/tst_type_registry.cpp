/*
 * Pins down the content of the registry that services::RemTypeRegistry returns: how many XML types
 * it knows, in which order the units registered them, and what the lookups by type, namespace and
 * unit yield. The registry must be filled before the first lookup, which initTestCase sees to; the
 * tests then only read it and do not depend on one another. A lookup by XML type can return
 * entries of several units, so some tests narrow it with selectEntries and a condition on the
 * unit. Expected counts and lists are literals, so a registration that is added, removed or moved
 * needs them adjusted.
 */
#include "service_units.h"
#include "test_registry.h"

#include "services/entry_selection.h"
#include "services/type_registry.h"
#include "services/xml_namespaces.h"

#include <QTest>

#include <set>

using namespace Qt::StringLiterals;

namespace {

using services::xml_namespaces::dataContract;

// Keeps the order and any duplicates of the entries, so comparing the result with a list also
// checks the order in which the lookup returned them.
QStringList classNames(const std::vector<services::ClassEntry>& entries)
{
    QStringList names;
    for (const services::ClassEntry& entry : entries)
        names.append(entry.className);
    return names;
}

} // namespace

class TestTypeRegistry : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once, before the first test function and its data rows.
    void initTestCase() { initializeServiceUnits(); }

    void shouldRegister561XmlTypesIn47Namespaces()
    {
        const std::set<services::XmlType> types = services::RemTypeRegistry().xmlTypes();
        // The first member of a type is its namespace; the set reduces the types to their distinct
        // namespaces.
        std::set<QString> namespaces;
        for (const services::XmlType& type : types)
            namespaces.insert(type.first);
        // A type counts once however many units register it: TipoDocumentoRetorno, which three
        // units carry, adds one to the 561.
        QCOMPARE(types.size(), std::size_t(561));
        QCOMPARE(namespaces.size(), std::size_t(47));
    }

    // The twelve rows add up to 334 types. The other 227 of the 561 lie in the remaining 35
    // namespaces, which only the totals in the test above cover.
    void shouldRegisterTheTypesOfEachNamespace_data()
    {
        QTest::addColumn<QString>("xmlNamespace");
        QTest::addColumn<int>("types");
        QTest::newRow("enumerations") << dataContract(u"Dominio.Enumeradores") << 24;
        QTest::newRow("CT-e of the shipper") << dataContract(u"Dominio.ObjetosDeValor.Embarcador.CTe") << 53;
        QTest::newRow("shipper's enumerations")
            << dataContract(u"Dominio.ObjetosDeValor.Embarcador.Enumeradores") << 81;
        QTest::newRow("loads") << dataContract(u"Dominio.ObjetosDeValor.WebService.Carga") << 52;
        QTest::newRow("result wrappers and pages") << dataContract(u"SGT.WebService") << 68;
        QTest::newRow("serialisation arrays") << services::xml_namespaces::serializationArrays() << 3;
        QTest::newRow("WCF message") << services::xml_namespaces::wcfMessage() << 1;
        QTest::newRow("Ravex") << services::xml_namespaces::ravex() << 43;
        QTest::newRow("InvoiceCare") << services::xml_namespaces::dotNetPlaceholder() << 2;
        QTest::newRow("PamCard") << services::xml_namespaces::pamCard() << 3;
        QTest::newRow("postal codes") << u"urn:ActionWebService"_s << 2;
        QTest::newRow("NF-e store") << u"urn:U_SDM"_s << 2;
    }

    void shouldRegisterTheTypesOfEachNamespace()
    {
        QFETCH(QString, xmlNamespace);
        // Kept in a local variable so that begin() and end() below belong to the same set.
        const std::set<services::XmlType> all = services::RemTypeRegistry().xmlTypes();
        // A misspelt namespace does not fail here; it merely counts 0 and then misses the expected
        // number.
        const auto inNamespace = std::count_if(all.begin(), all.end(),
            [&](const services::XmlType& type) { return type.first == xmlNamespace; });
        // The cast matches the column, which was declared as int; count_if returns a wider signed
        // type.
        QTEST(int(inNamespace), "types");
    }

    void shouldRegisterTheTypesUnitAfterUnit()
    {
        const services::TypeRegistry& registry = services::RemTypeRegistry();
        // Position matters in these lists: the same units in another order fail the comparison.
        QCOMPARE(unitsInOrder(registry.information()),
            QStringList({ u"WS_CEP"_s, u"WSIntegracaoRavex"_s, u"WSCargas"_s, u"WSNFe"_s, u"WSCTe"_s,
                u"WSMDFe"_s, u"InvoiceCareServices1"_s, u"WS_MDE"_s, u"WS_PamCard"_s }));
        // One unit fewer than above: InvoiceCareServices1 registers information entries but no
        // class, as its row in the table below also says.
        QCOMPARE(unitsInOrder(registry.classes()),
            QStringList({ u"WS_CEP"_s, u"WSIntegracaoRavex"_s, u"WSCargas"_s, u"WSNFe"_s, u"WSCTe"_s,
                u"WSMDFe"_s, u"WS_MDE"_s, u"WS_PamCard"_s }));
    }

    void shouldRegisterTheEntriesOfTheSmallUnits_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("classEntries");
        QTest::addColumn<int>("informationEntries");
        QTest::addColumn<int>("externalPropertyEntries");
        QTest::newRow("WS_CEP") << u"WS_CEP"_s << 1 << 1 << 0;
        QTest::newRow("InvoiceCareServices1") << u"InvoiceCareServices1"_s << 0 << 2 << 0;
        QTest::newRow("WS_MDE") << u"WS_MDE"_s << 1 << 1 << 0;
        // The single external property entry is the "fields" array of requestTO, which the test of
        // the array item names looks up.
        QTest::newRow("WS_PamCard") << u"WS_PamCard"_s << 2 << 1 << 1;
    }

    void shouldRegisterTheEntriesOfTheSmallUnits()
    {
        QFETCH(QString, unit);
        const services::TypeRegistry& registry = services::RemTypeRegistry();
        QTEST(int(registry.classesOfUnit(unit).size()), "classEntries");
        QTEST(int(registry.informationOfUnit(unit).size()), "informationEntries");
        QTEST(int(registry.externalPropertiesOfUnit(unit).size()), "externalPropertyEntries");
    }

    // Two classes of one unit can stand for the same XML type. The expected lists give them in the
    // order the registry returns them, which is not alphabetical: CargaIntegracao2 comes before
    // CargaIntegracao.
    void shouldRegisterTwinClassesUnderTheSharedXmlName_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("xmlName");
        QTest::addColumn<QStringList>("classes");
        QTest::newRow("load to integrate") << u"WSCargas"_s << u"CargaIntegracao"_s
                                           << QStringList({ u"CargaIntegracao2"_s, u"CargaIntegracao"_s });
        QTest::newRow("load handle") << u"WSCargas"_s << u"Protocolos"_s
                                     << QStringList({ u"Protocolos4"_s, u"Protocolos2"_s });
        QTest::newRow("load handle, the CT-e unit's own copy")
            << u"WSCTe"_s << u"Protocolos"_s << QStringList({ u"Protocolos4"_s, u"Protocolos2"_s });
    }

    void shouldRegisterTwinClassesUnderTheSharedXmlName()
    {
        QFETCH(QString, unit);
        QFETCH(QString, xmlName);
        // The lookup by XML type spans the units, and both WSCargas and WSCTe register Protocolos4
        // and Protocolos2 for Protocolos. Without the condition on the unit, the entries of both
        // would end up in one list.
        const auto entries = services::selectEntries(
            services::RemTypeRegistry().classesOf(
                { dataContract(u"Dominio.ObjetosDeValor.WebService.Carga"), xmlName }),
            [&](const services::ClassEntry& entry) { return entry.unit == unit; });
        QTEST(classNames(entries), "classes");
        for (const services::ClassEntry& entry : entries) {
            QCOMPARE(entry.xmlName(), xmlName);
            // Holds in both directions: an external name is present exactly when the class name
            // differs from the XML name. CargaIntegracao has none, CargaIntegracao2 needs one, and
            // for Protocolos both classes need one.
            QCOMPARE(entry.externalName.isEmpty(), entry.className == xmlName);
            QVERIFY(!entry.scalar);
        }
    }

    void shouldRegisterATypeOncePerUnitThatUsesIt()
    {
        // The types of the MDF-e interface's parameters: each unit keeps its own copy.
        const services::TypeRegistry& registry = services::RemTypeRegistry();
        // The result has entries from each unit that registered the type, so one XML type yields
        // three units here.
        const auto documentFormat = registry.informationOf(
            { dataContract(u"Dominio.ObjetosDeValor.Embarcador.Enumeradores"), u"TipoDocumentoRetorno"_s });
        QCOMPARE(unitsInOrder(documentFormat), QStringList({ u"WSCargas"_s, u"WSCTe"_s, u"WSMDFe"_s }));
        // A failed QCOMPARE leaves the test function, so front() is reached only when the list of
        // units matched and entries exist. Only the first entry's kind and values are examined,
        // not those of the other units' copies.
        QCOMPARE(documentFormat.front().kind, services::InformationKind::Enumeration);
        QCOMPARE(
            documentFormat.front().values, QList<QString>({ u"Nenhum"_s, u"PDF"_s, u"XML"_s, u"Todos"_s }));
        const auto stream
            = registry.informationOf({ services::xml_namespaces::wcfMessage(), u"StreamBody"_s });
        QCOMPARE(unitsInOrder(stream), QStringList({ u"WSNFe"_s, u"WSMDFe"_s }));
        QCOMPARE(stream.front().kind, services::InformationKind::SimpleType);
    }

    // The item name is the tag of each array item and is independent of the property's name:
    // "Pedidos" holds "Pedido" items, whereas "fields" repeats the property's own name.
    void shouldRegisterTheItemNamesOfArrayProperties_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("xmlNamespace");
        QTest::addColumn<QString>("xmlName");
        QTest::addColumn<QString>("propertyName");
        QTest::addColumn<QString>("arrayItemName");
        QTest::newRow("Ravex schedule")
            << u"WSIntegracaoRavex"_s << services::xml_namespaces::ravex() << u"programacao"_s
            << u"destinatarios"_s << u"DestinatarioProgramacao"_s;
        QTest::newRow("PamCard request") << u"WS_PamCard"_s << services::xml_namespaces::pamCard()
                                         << u"requestTO"_s << u"fields"_s << u"fields"_s;
        QTest::newRow("encaixe-retira orders")
            << u"WSCargas"_s << dataContract(u"Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira")
            << u"Carregamento"_s << u"Pedidos"_s << u"Pedido"_s;
        QTest::newRow("manual MDF-e loads")
            << u"WSMDFe"_s << dataContract(u"Dominio.ObjetosDeValor.WebService.MDFe") << u"MDFeManual"_s
            << u"ProtocolosDasCargas"_s << u"int"_s;
    }

    // Works in two steps, because external property entries are keyed by class name and not by XML
    // name: first the unit's class for the XML type, then that class's entry for the property.
    void shouldRegisterTheItemNamesOfArrayProperties()
    {
        QFETCH(QString, unit);
        QFETCH(QString, xmlNamespace);
        QFETCH(QString, xmlName);
        QFETCH(QString, propertyName);
        const services::TypeRegistry& registry = services::RemTypeRegistry();
        const auto classes = services::selectEntries(registry.classesOf({ xmlNamespace, xmlName }),
            [&](const services::ClassEntry& entry) { return entry.unit == unit; });
        // Each row must name an XML type with exactly one class in its unit. A type with twin
        // classes, such as Protocolos in WSCargas, would stop here with a size of 2.
        QCOMPARE(classes.size(), std::size_t(1));
        const auto entries = services::selectEntries(
            registry.externalPropertiesOfUnit(unit), [&](const services::ExternalPropertyEntry& entry) {
                // The property name alone would not do, since other classes of the unit may have a
                // property of the same name.
                return entry.className == classes.front().className && entry.propertyName == propertyName;
            });
        QCOMPARE(entries.size(), std::size_t(1));
        QTEST(entries.front().arrayItemName, "arrayItemName");
    }

    void shouldFindTypesByNamespace()
    {
        const services::TypeRegistry& registry = services::RemTypeRegistry();
        // The table above counts two types in each of the two namespaces used here, yet each
        // lookup yields one, because classes and information entries are listed separately.
        QCOMPARE(classNames(registry.classesInNamespace(u"urn:ActionWebService"_s)),
            QStringList { u"CepStruct"_s });
        const auto arrays = registry.informationInNamespace(u"urn:U_SDM"_s);
        QCOMPARE(arrays.size(), std::size_t(1));
        QCOMPARE(arrays.front().xmlName(), u"NFeStructArray"_s);
    }
};

// As the class with Q_OBJECT is defined in this source file, its generated .moc has to be included
// after it.
MP_GUILESS_TEST(TestTypeRegistry)
#include "tst_type_registry.moc"
