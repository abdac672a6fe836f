#pragma once

#include <QList>
#include <QString>

#include <set>
#include <utility>
#include <vector>

namespace services {

// A record class: registered under its class name, with the XML name as external name when the
// two differ.
struct ClassEntry {
    QString unit;
    QString className;
    QString xmlNamespace;
    QString externalName; // empty: the XML name is the class name
    bool scalar = false;
    bool multiReference = true; // the run time's default

    QString xmlName() const { return externalName.isEmpty() ? className : externalName; }
};

enum class InformationKind { Array, Enumeration, SimpleType };

// Arrays, enumerations and named simple types.
struct InformationEntry {
    QString unit;
    InformationKind kind = InformationKind::Array;
    QString typeName;
    QString xmlNamespace;
    QString externalName; // empty: the XML name is the type name
    QList<QString> values; // of an enumeration, where known

    QString xmlName() const { return externalName.isEmpty() ? typeName : externalName; }
};

// A property annotation, here always the element name of an array's items.
struct ExternalPropertyEntry {
    QString unit;
    QString className;
    QString propertyName;
    QString arrayItemName;
};

using XmlType = std::pair<QString, QString>; // namespace, XML name

// The SOAP run time's type registry: class, information and external property entries in the
// order they were registered.
class TypeRegistry {
public:
    void registerClass(ClassEntry entry);
    void registerInformation(InformationEntry entry);
    void registerExternalProperty(ExternalPropertyEntry entry);

    const std::vector<ClassEntry>& classes() const { return m_classes; }
    const std::vector<InformationEntry>& information() const { return m_information; }
    const std::vector<ExternalPropertyEntry>& externalProperties() const { return m_externalProperties; }

    std::vector<ClassEntry> classesOfUnit(const QString& unit) const;
    std::vector<InformationEntry> informationOfUnit(const QString& unit) const;
    std::vector<ExternalPropertyEntry> externalPropertiesOfUnit(const QString& unit) const;
    std::vector<ClassEntry> classesInNamespace(const QString& xmlNamespace) const;
    std::vector<InformationEntry> informationInNamespace(const QString& xmlNamespace) const;
    std::vector<ClassEntry> classesOf(const XmlType& type) const;
    std::vector<InformationEntry> informationOf(const XmlType& type) const;

    // Every namespace and XML name that some entry maps to, once each.
    std::set<XmlType> xmlTypes() const;

private:
    std::vector<ClassEntry> m_classes;
    std::vector<InformationEntry> m_information;
    std::vector<ExternalPropertyEntry> m_externalProperties;
};

// The process-wide type registry.
TypeRegistry& RemTypeRegistry();

} // namespace services
