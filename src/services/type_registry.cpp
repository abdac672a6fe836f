/*
 * Keeps three lists of registration entries that only grow, and answers queries over them by unit,
 * namespace or XML type. Each query gives selectEntries() a condition and returns a new vector,
 * whereas the inline accessors hand out references to the lists themselves.
 */
#include "services/type_registry.h"

#include "services/entry_selection.h"

namespace services {

// Nothing checks for duplicates: a class registered twice is held twice, and queries that match it
// see both entries.
void TypeRegistry::registerClass(ClassEntry entry)
{
    m_classes.push_back(std::move(entry));
}

void TypeRegistry::registerInformation(InformationEntry entry)
{
    m_information.push_back(std::move(entry));
}

void TypeRegistry::registerExternalProperty(ExternalPropertyEntry entry)
{
    m_externalProperties.push_back(std::move(entry));
}

std::vector<ClassEntry> TypeRegistry::classesOfUnit(const QString& unit) const
{
    return selectEntries(m_classes, [&](const ClassEntry& entry) { return entry.unit == unit; });
}

std::vector<InformationEntry> TypeRegistry::informationOfUnit(const QString& unit) const
{
    return selectEntries(m_information, [&](const InformationEntry& entry) { return entry.unit == unit; });
}

std::vector<ExternalPropertyEntry> TypeRegistry::externalPropertiesOfUnit(const QString& unit) const
{
    return selectEntries(
        m_externalProperties, [&](const ExternalPropertyEntry& entry) { return entry.unit == unit; });
}

std::vector<ClassEntry> TypeRegistry::classesInNamespace(const QString& xmlNamespace) const
{
    return selectEntries(
        m_classes, [&](const ClassEntry& entry) { return entry.xmlNamespace == xmlNamespace; });
}

std::vector<InformationEntry> TypeRegistry::informationInNamespace(const QString& xmlNamespace) const
{
    return selectEntries(
        m_information, [&](const InformationEntry& entry) { return entry.xmlNamespace == xmlNamespace; });
}

// Compares the XML name, not the class name: a class Carga2 with the external name Carga is found
// under Carga and not under Carga2. Several classes may map to one type, hence a vector.
std::vector<ClassEntry> TypeRegistry::classesOf(const XmlType& type) const
{
    return selectEntries(m_classes, [&](const ClassEntry& entry) {
        return entry.xmlNamespace == type.first && entry.xmlName() == type.second;
    });
}

std::vector<InformationEntry> TypeRegistry::informationOf(const XmlType& type) const
{
    return selectEntries(m_information, [&](const InformationEntry& entry) {
        return entry.xmlNamespace == type.first && entry.xmlName() == type.second;
    });
}

// A class and an array with the same namespace and XML name merge into one element here. The
// result is sorted by namespace, then name, so the order of registration is lost.
std::set<XmlType> TypeRegistry::xmlTypes() const
{
    std::set<XmlType> types;
    for (const ClassEntry& entry : m_classes)
        types.emplace(entry.xmlNamespace, entry.xmlName());
    for (const InformationEntry& entry : m_information)
        types.emplace(entry.xmlNamespace, entry.xmlName());
    return types;
}

TypeRegistry& RemTypeRegistry()
{
    // Built on the first call, so code that registers during static initialisation already finds
    // it constructed.
    static TypeRegistry registry;
    return registry;
}

} // namespace services
