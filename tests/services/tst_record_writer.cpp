/*
 * Checks which elements services::writeRecord puts into the XML of a services::Record, and how the
 * record keeps track of what was set. The tests create a record from an XML namespace and type
 * name, fill it through its typed setters, write it under a root name and compare the outcome
 * through writtenElements, which reduces the XML to the root's direct children. An optional
 * element appears once it has been set, even to zero, false or an empty text, while an element
 * without that flag appears in a record nobody has touched.
 */
#include "services/record.h"
#include "services/record_writer.h"
#include "services/xml_namespaces.h"
#include "test_registry.h"

#include <QMetaType>
#include <QTest>
#include <QVariant>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// An XmlType is the pair of namespace and type name, in that order.
services::XmlType protocolos()
{
    return { services::xml_namespaces::dataContract(u"Dominio.ObjetosDeValor.WebService.Carga"),
        u"Protocolos"_s };
}

// The elements written directly inside the root element, each as "name=text", the texts of
// nested elements run together.
QStringList writtenElements(const QString& xml)
{
    QXmlStreamReader reader(xml);
    QStringList elements;
    // Counts the open elements the loop has entered: 1 inside the root, 2 on one of its children.
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        // The increment runs for a start element only, because && stops at the first false
        // operand. For a root holding one child, the root's start gives 1 and the child's start
        // gives 2, so just the child is collected.
        if (reader.isStartElement() && ++depth == 2) {
            // The name is copied before readElementText moves the reader on, since name() is only
            // a view of the current token.
            const QString name = reader.name().toString();
            // IncludeChildElements is needed for nested records: by default readElementText raises
            // an error on a child element.
            elements.append(name + u'=' + reader.readElementText(QXmlStreamReader::IncludeChildElements));
            // readElementText has already consumed the child's end tag, so the branch below never
            // sees it and the depth must be lowered here. Otherwise the next sibling would count
            // as depth 3 and be missed.
            --depth;
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    return elements;
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// named without that ending.
class TestRecordWriter : public QObject {
    Q_OBJECT
private slots:
    void shouldWriteNoOptionalElementOfANewRecord()
    {
        const auto record = services::Record::create(protocolos());
        // The fixed count also keeps the loop below from passing on an empty descriptor.
        QCOMPARE(record->descriptor().elements.size(), std::size_t(6));
        for (const services::ElementDescriptor& element : record->descriptor().elements) {
            QVERIFY(element.optional);
            QVERIFY(!record->isSpecified(element.name));
        }

        // The root name is the caller's choice and need not be the type's name. The root itself is
        // not listed, so an empty list means a root without children.
        QCOMPARE(writtenElements(services::writeRecord(*record, u"protocolo"_s)), QStringList());
    }

    void shouldWriteAnOptionalElementSetToItsDefault_data()
    {
        QTest::addColumn<QString>("dottedNamespace");
        QTest::addColumn<QString>("xmlName");
        QTest::addColumn<QString>("element");
        // The type held by the variant matters as much as its value: it selects the setter in the
        // test.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("written");
        const QString carga = u"Dominio.ObjetosDeValor.WebService.Carga"_s;
        const QString wrappers = u"SGT.WebService"_s;
        QTest::newRow("integer zero") << carga << u"Protocolos"_s << u"protocoloIntegracaoCarga"_s
                                      << QVariant(0) << u"protocoloIntegracaoCarga=0"_s;
        // The variant holds a QString, though an empty one, so the row reaches setString and
        // expects an element without text.
        QTest::newRow("empty text") << carga << u"Protocolos"_s << u"RastreamentoPedido"_s
                                    << QVariant(QString()) << u"RastreamentoPedido="_s;
        QTest::newRow("false") << wrappers << u"RetornoOfboolean"_s << u"Status"_s << QVariant(false)
                               << u"Status=false"_s;
        QTest::newRow("wrapped result false")
            << wrappers << u"RetornoOfboolean"_s << u"Objeto"_s << QVariant(false) << u"Objeto=false"_s;
        QTest::newRow("page total zero") << wrappers << u"PaginacaoOfint"_s << u"NumeroTotalDeRegistro"_s
                                         << QVariant(0) << u"NumeroTotalDeRegistro=0"_s;
    }

    void shouldWriteAnOptionalElementSetToItsDefault()
    {
        QFETCH(QString, dottedNamespace);
        QFETCH(QString, xmlName);
        QFETCH(QString, element);
        QFETCH(QVariant, value);
        QFETCH(QString, written);
        const auto record
            = services::Record::create({ services::xml_namespaces::dataContract(dottedNamespace), xmlName });
        // Shows that the new record stores nothing yet, so the same check after the setter proves
        // the setter's effect.
        QVERIFY(!record->isStored(element));
        if (value.typeId() == QMetaType::Bool)
            record->setBoolean(element, value.toBool());
        else if (value.typeId() == QMetaType::Int)
            record->setInt(element, value.toInt());
        else
            record->setString(element, value.toString());

        QVERIFY(record->isSpecified(element));
        QVERIFY(record->isStored(element));
        // The whole list must equal the single entry, so a second element written by mistake fails
        // the row too.
        QCOMPARE(writtenElements(services::writeRecord(*record, xmlName)), QStringList { written });
    }

    void shouldAlwaysWriteTheElementsWithoutFlag_data()
    {
        QTest::addColumn<QString>("xmlNamespace");
        QTest::addColumn<QString>("xmlName");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("Ravex result: its integer only")
            << services::xml_namespaces::ravex() << u"Retorno"_s << QStringList { u"Id=0"_s };
        // Each of the six texts is expected with nothing after the equals sign, in exactly this
        // order, because list comparison goes by position.
        QTest::newRow("postal code: every element")
            << u"urn:ActionWebService"_s << u"CepStruct"_s
            << QStringList(
                   { u"cod_munic="_s, u"cep="_s, u"endereco="_s, u"uf="_s, u"nome_munic="_s, u"bairro="_s });
    }

    void shouldAlwaysWriteTheElementsWithoutFlag()
    {
        QFETCH(QString, xmlNamespace);
        QFETCH(QString, xmlName);
        const auto record = services::Record::create({ xmlNamespace, xmlName });
        // QTEST fetches the "written" column itself, which is why no QFETCH names it.
        QTEST(writtenElements(services::writeRecord(*record, xmlName)), "written");
    }

    void shouldWriteNestedRecordsAndArrayItemsByTheirNames()
    {
        // Given a Ravex schedule with one value and two recipients
        const QString ravex = services::xml_namespaces::ravex();
        auto schedule = services::Record::create({ ravex, u"programacao"_s });
        schedule->setString(u"nrProgramacao"_s, u"P-1"_s);
        services::RecordArray recipients;
        for (const QString& client : { u"Frigorífico A"_s, u"Frigorífico B"_s }) {
            auto recipient = services::Record::create({ ravex, u"DestinatarioProgramacao"_s });
            recipient->setString(u"dsCliDestino"_s, client);
            // The recipient is handed over to the array, and the array in turn to the schedule
            // below, so neither variable may be used afterwards.
            recipients.push_back(std::move(recipient));
        }
        schedule->setRecords(u"destinatarios"_s, std::move(recipients));

        // When it is written
        const QString xml = services::writeRecord(*schedule, u"programacao"_s);

        // Then its set optional elements and its elements without flag are there, the
        // recipients as items named after the element's item name
        QCOMPARE(writtenElements(xml),
            QStringList({ u"nrProgramacao=P-1"_s, u"vlPeso=0"_s, u"dtPrevIniCarreg="_s, u"dtPrevFimCarreg="_s,
                u"dtConfirmacao="_s, u"destinatarios=Frigorífico A0Frigorífico B0"_s }));
        // Two recipients with an opening and a closing tag each make 4. The search text ends in
        // ">", so an opening tag carrying attributes would not be counted.
        QCOMPARE(xml.count(u"DestinatarioProgramacao>"_s), 4);
    }

    // Both setters must throw: the first gives a text to an integer element, the second names an
    // element the type lacks.
    void shouldRefuseAValueOfAnotherKindOrAnUnknownElement()
    {
        const auto record = services::Record::create(protocolos());
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument, record->setString(u"protocoloIntegracaoCarga"_s, u"1"_s));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, record->setInt(u"protocoloIntegracao"_s, 1));
        // A refused value must leave no trace: the element still counts as not specified after the
        // exception.
        QVERIFY(!record->isSpecified(u"protocoloIntegracaoCarga"_s));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a source file
// rather than a header.
MP_GUILESS_TEST(TestRecordWriter)
#include "tst_record_writer.moc"
