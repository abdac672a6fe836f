/*
 * Registers one unit's data-contract types in the type registry, in catalogue order. A first pass
 * collects the namespaces that list the unit and reserves the class names of their twins; a second
 * pass names and registers the types. The passes must stay apart, because a twin keeps its fixed
 * class name while other types take whatever name is still free.
 */
#include "services/data_contract_registration.h"

#include "services/data_contract_catalogue.h"

#include <QSet>

namespace services {

namespace {

// The class and type names of one unit, each given once.
class UnitTypeNames {
public:
    void reserve(const QString& name) { m_taken.insert(name); }

    QString take(const QString& xmlName)
    {
        QString name = xmlName;
        // Numbering starts at 2 and skips taken names: with Status and Status2 taken, a further
        // Status becomes Status3.
        for (int number = 2; m_taken.contains(name); ++number)
            name = xmlName + QString::number(number);
        m_taken.insert(name);
        return name;
    }

private:
    QSet<QString> m_taken;
};

InformationKind informationKind(TypeKind kind)
{
    switch (kind) {
    case TypeKind::Array:
        return InformationKind::Array;
    case TypeKind::Enumeration:
        return InformationKind::Enumeration;
    // Records never get here, since the caller registers them as classes.
    default:
        return InformationKind::SimpleType;
    }
}

// Empty where both names agree; class Status2 for XML name Status gives Status.
QString externalName(const QString& className, const QString& xmlName)
{
    return className == xmlName ? QString() : xmlName;
}

void registerRecord(
    TypeRegistry& registry, const QString& unit, const QString& className, const XmlType& type)
{
    registry.registerClass({ unit, className, type.first, externalName(className, type.second) });
    const RecordDescriptor* record = DataContractCatalogue::instance().record(type);
    // The class entry above stands even when the catalogue knows no elements for the record.
    if (!record)
        return;
    for (const ElementDescriptor& element : record->elements) {
        if (!element.arrayItemName.isEmpty())
            registry.registerExternalProperty({ unit, className, element.name, element.arrayItemName });
    }
}

} // namespace

void registerDataContracts(const QString& unit, const std::set<XmlType>& usedTypes)
{
    TypeRegistry& registry = RemTypeRegistry();
    UnitTypeNames names;
    std::vector<const CatalogueNamespace*> namespaces;
    for (const CatalogueNamespace& xmlNamespace : DataContractCatalogue::instance().namespaces()) {
        if (!xmlNamespace.units.contains(unit))
            continue;
        namespaces.push_back(&xmlNamespace);
        // Reserved even for twins whose type the unit ends up not registering, so a plain type of
        // that name gets a number.
        for (const TwinClasses& twins : xmlNamespace.twins) {
            names.reserve(twins.holderClass);
            names.reserve(twins.derivedClass);
        }
    }
    for (const CatalogueNamespace* xmlNamespace : namespaces) {
        // The list contains the unit, so it is not empty and first() is valid.
        const bool registersAll = xmlNamespace->units.first() == unit;
        for (const CatalogueType& type : xmlNamespace->types) {
            const XmlType xmlType { xmlNamespace->uri, type.xmlName };
            // Skipped types take no name, so they cause no numbering.
            if (!registersAll && !usedTypes.contains(xmlType))
                continue;
            if (type.kind != TypeKind::Record) {
                const QString typeName = names.take(type.xmlName);
                registry.registerInformation({ unit, informationKind(type.kind), typeName, xmlType.first,
                    externalName(typeName, type.xmlName), type.values });
                continue;
            }
            const auto twins = std::find_if(xmlNamespace->twins.begin(), xmlNamespace->twins.end(),
                [&](const TwinClasses& candidate) { return candidate.xmlName == type.xmlName; });
            if (twins == xmlNamespace->twins.end()) {
                registerRecord(registry, unit, names.take(type.xmlName), xmlType);
                continue;
            }
            // Twin names bypass take(), which would find them reserved and add a number.
            registerRecord(registry, unit, twins->holderClass, xmlType);
            // The derived twin adds no property, so it has no property entries of its own.
            registry.registerClass({ unit, twins->derivedClass, xmlType.first,
                externalName(twins->derivedClass, type.xmlName) });
        }
    }
}

} // namespace services
