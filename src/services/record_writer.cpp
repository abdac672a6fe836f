/*
 * Turns a tree of records into XML text by recursion. writeRecord() opens an element and walks the
 * descriptor's elements in order; writeElement() then either goes back into writeRecord() for
 * nested records and array items or writes plain text. The alternative held in the variant picks
 * the branch, and the declared kind counts only for an unset value. All levels share one stream
 * writer, which appends to the caller's string.
 */
#include "services/record_writer.h"

#include "services/record.h"
#include "services/xml_namespaces.h"

#include <QXmlStreamWriter>

namespace services {

namespace {

class Writer {
public:
    explicit Writer(QString* output)
        : m_xml(output)
    {
    }

    void writeDocument(const Record& record, const QString& elementName)
    {
        m_xml.writeStartDocument();
        writeRecord(record, record.descriptor().type.first, elementName);
        m_xml.writeEndDocument();
    }

private:
    void writeRecord(const Record& record, const QString& elementNamespace, const QString& elementName)
    {
        m_xml.writeStartElement(elementNamespace, elementName);
        // Children take the namespace of this record's own type, which can differ from the
        // namespace its enclosing element was given.
        const QString& ownNamespace = record.descriptor().type.first;
        for (const ElementDescriptor& element : record.descriptor().elements) {
            if (record.isStored(element.name))
                writeElement(ownNamespace, element, record.value(element.name));
        }
        m_xml.writeEndElement();
    }

    void writeElement(
        const QString& ownNamespace, const ElementDescriptor& element, const ElementValue& value)
    {
        // A nested record opens its own element under the property's name, so this branch must
        // return before the start element below, or the name would be written twice.
        if (const auto* nested = std::get_if<std::unique_ptr<Record>>(&value)) {
            writeRecord(**nested, ownNamespace, element.name);
            return;
        }
        m_xml.writeStartElement(ownNamespace, element.name);
        if (const auto* items = std::get_if<RecordArray>(&value)) {
            for (const auto& item : *items) {
                // Each item supplies its own type: with no arrayItemName, two items of XML type
                // Carga become two Carga elements inside the property's element.
                const XmlType& itemType = item->descriptor().type;
                writeRecord(*item, itemType.first,
                    element.arrayItemName.isEmpty() ? itemType.second : element.arrayItemName);
            }
        } else if (const auto* integers = std::get_if<QList<qint32>>(&value)) {
            const QString itemName
                = element.arrayItemName.isEmpty() ? QStringLiteral("int") : element.arrayItemName;
            for (qint32 item : *integers)
                m_xml.writeTextElement(
                    xml_namespaces::serializationArrays(), itemName, QString::number(item));
        } else {
            m_xml.writeCharacters(text(element.kind, value));
        }
        m_xml.writeEndElement();
    }

    // The XML schema text of a simple value; an unset element that is always written reads as
    // its kind's default.
    static QString text(ElementKind kind, const ElementValue& value)
    {
        if (const auto* string = std::get_if<QString>(&value))
            return *string;
        if (const auto* integer = std::get_if<qint32>(&value))
            return QString::number(*integer);
        if (const auto* boolean = std::get_if<bool>(&value))
            return *boolean ? QStringLiteral("true") : QStringLiteral("false");
        if (const auto* dateTime = std::get_if<QDateTime>(&value))
            return dateTime->toString(Qt::ISODate);
        // Fixed notation with the fewest digits that read back as the same double: 0.1 gives 0.1,
        // and large values get no exponent, which the schema's decimal type does not allow.
        if (const auto* decimal = std::get_if<double>(&value))
            return QString::number(*decimal, 'f', QLocale::FloatingPointShortest);
        // writeElement() has already taken out records and arrays, so only an unset value gets
        // here. Kinds without a case, such as String or DateTime, yield an element with no text.
        switch (kind) {
        case ElementKind::Int:
        case ElementKind::Decimal:
            return QStringLiteral("0");
        case ElementKind::Boolean:
            return QStringLiteral("false");
        default:
            return {};
        }
    }

    QXmlStreamWriter m_xml;
};

} // namespace

QString writeRecord(const Record& record, const QString& elementName)
{
    QString output;
    Writer(&output).writeDocument(record, elementName);
    return output;
}

} // namespace services
