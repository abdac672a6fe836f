/*
 * Holds the values of one data-contract record in two vectors that run parallel to the
 * descriptor's element list. The typed setters each pass their element kind to set(), which finds
 * the position by name and checks the kind before storing; the readers use the same index()
 * lookup. The descriptor is held by reference, so it must outlive the record.
 */
#include "services/record.h"

#include <algorithm>
#include <stdexcept>

namespace services {

// Both vectors get their final size here, so a position from index() fits either; each value
// starts as std::monostate.
Record::Record(const RecordDescriptor& descriptor)
    : m_descriptor(descriptor)
    , m_values(descriptor.elements.size())
    , m_specified(descriptor.elements.size(), false)
{
}

std::unique_ptr<Record> Record::create(const XmlType& type)
{
    const RecordDescriptor* descriptor = DataContractCatalogue::instance().record(type);
    if (!descriptor)
        throw std::invalid_argument("no data-contract record " + type.second.toStdString());
    return std::make_unique<Record>(*descriptor);
}

void Record::setString(const QString& name, const QString& value)
{
    set(name, { ElementKind::String }, value);
}

void Record::setInt(const QString& name, qint32 value)
{
    set(name, { ElementKind::Int }, value);
}

void Record::setBoolean(const QString& name, bool value)
{
    set(name, { ElementKind::Boolean }, value);
}

void Record::setDateTime(const QString& name, const QDateTime& value)
{
    set(name, { ElementKind::DateTime }, value);
}

void Record::setDecimal(const QString& name, double value)
{
    set(name, { ElementKind::Decimal }, value);
}

void Record::setEnumeration(const QString& name, const QString& value)
{
    set(name, { ElementKind::Enumeration }, value);
}

void Record::setRecord(const QString& name, std::unique_ptr<Record> value)
{
    set(name, { ElementKind::Record }, std::move(value));
}

void Record::setRecords(const QString& name, RecordArray value)
{
    set(name, { ElementKind::Array }, std::move(value));
}

// Integer arrays share ElementKind::Array with setRecords(), so the kind check does not tell the
// two apart; only the alternative held in the variant does.
void Record::setIntegers(const QString& name, QList<qint32> value)
{
    set(name, { ElementKind::Array }, std::move(value));
}

bool Record::isSpecified(const QString& name) const
{
    return m_specified[index(name)];
}

bool Record::isStored(const QString& name) const
{
    const std::size_t position = index(name);
    return !m_descriptor.elements[position].optional || m_specified[position];
}

const ElementValue& Record::value(const QString& name) const
{
    return m_values[index(name)];
}

// A linear search for the exact, case-sensitive name. Because a miss throws, callers can use the
// result as a subscript without checking it.
std::size_t Record::index(const QString& name) const
{
    const auto& elements = m_descriptor.elements;
    const auto found = std::find_if(elements.begin(), elements.end(),
        [&](const ElementDescriptor& element) { return element.name == name; });
    if (found == elements.end())
        throw std::invalid_argument(
            m_descriptor.type.second.toStdString() + " has no element " + name.toStdString());
    return static_cast<std::size_t>(found - elements.begin());
}

void Record::set(const QString& name, ElementKind kind, ElementValue value)
{
    // The name and kind checks both come before the assignment, so a throw leaves the old value
    // and flag untouched. An element declared Any takes every setter, while setInt() on a String
    // element throws.
    const std::size_t position = index(name);
    const ElementKind declared = m_descriptor.elements[position].kind;
    if (declared != ElementKind::Any && declared != kind)
        throw std::invalid_argument("element " + name.toStdString() + " holds another kind of value");
    // The old value, nested records included, goes with the assignment.
    m_values[position] = std::move(value);
    m_specified[position] = true;
}

} // namespace services
