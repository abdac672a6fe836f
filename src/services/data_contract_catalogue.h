#pragma once

#include "services/type_registry.h"

#include <QList>
#include <QString>

#include <vector>

namespace services {

enum class TypeKind { Record, Array, Enumeration, SimpleType };

struct CatalogueType {
    QString xmlName;
    TypeKind kind = TypeKind::Record;
    QList<QString> values; // of an enumeration, where the services describe them
};

// Two classes for one XML type: one holds the properties, the other derives from it and adds
// nothing.
struct TwinClasses {
    QString xmlName;
    QString holderClass;
    QString derivedClass;
};

struct CatalogueNamespace {
    QString uri;
    // The units that register the namespace's types, in the order of registration; the first
    // registers all of them, the others their own copies of the types their operations use.
    QList<QString> units;
    std::vector<CatalogueType> types;
    std::vector<TwinClasses> twins;
};

enum class ElementKind { String, Int, Boolean, DateTime, Decimal, Enumeration, Record, Array, Any };

struct ElementDescriptor {
    QString name;
    ElementKind kind = ElementKind::String;
    bool optional = false; // has a specified flag; otherwise always written
    XmlType type; // of a record or enumeration; of the items of an array (empty: any record)
    QString arrayItemName; // of an array whose item element name the services give
};

struct RecordDescriptor {
    XmlType type;
    std::vector<ElementDescriptor> elements; // in their order; empty where the Parts give none
};

// The data contracts of the registered services: every XML type by namespace, and the elements
// of the records whose elements are known.
class DataContractCatalogue {
public:
    static const DataContractCatalogue& instance();

    const std::vector<CatalogueNamespace>& namespaces() const { return m_namespaces; }
    // The record of that namespace and XML name; null when the catalogue has no such record.
    const RecordDescriptor* record(const XmlType& type) const;

private:
    DataContractCatalogue();

    std::vector<CatalogueNamespace> m_namespaces;
    std::vector<RecordDescriptor> m_records;
};

} // namespace services
