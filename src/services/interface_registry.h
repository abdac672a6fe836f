#pragma once

#include <QList>
#include <QString>

#include <utility>
#include <vector>

namespace services {

// Element options of a method or parameter entry, as bits of the registry's flag word.
enum ElementOption : unsigned {
    NoElementOptions = 0,
    Optional = 1, // may be absent
    Nillable = 4, // may be sent as nil
    Unqualified = 8, // the element name carries no namespace prefix
};

// Without a registered document option an interface is called RPC style with SOAP encoding.
enum class InvokeStyle { Rpc, Document };

struct InterfaceEntry {
    QString name;
    QString unit;
    QString targetNamespace;
    QString encoding;
    QString defaultSoapAction; // "%operationName%" stands for the operation's external name
    InvokeStyle style = InvokeStyle::Rpc;
    QList<QString> operations; // in registry order
};

struct MethodEntry {
    QString interfaceName;
    QString name;
    QString externalName; // empty: the same as the name
    QString returnName;
    unsigned options = NoElementOptions;
};

using Annotation = std::pair<QString, QString>; // name, value

struct ParameterEntry {
    QString interfaceName;
    QString methodName;
    QString name;
    QString externalName; // empty: the same as the name
    QList<Annotation> annotations;
    unsigned options = NoElementOptions;

    // The value of the annotation NAME, or an empty text.
    QString annotation(const QString& name) const;
};

// The SOAP run time's registry of invokable interfaces: interface, method and parameter entries
// in the order they were registered.
class InterfaceRegistry {
public:
    void registerInterface(InterfaceEntry entry);
    void registerDefaultSoapAction(const QString& interfaceName, const QString& action);
    void registerInvokeOptions(const QString& interfaceName, InvokeStyle style);
    void registerMethod(MethodEntry entry);
    void registerParameter(ParameterEntry entry);

    const std::vector<InterfaceEntry>& interfaces() const { return m_interfaces; }
    const InterfaceEntry* interface(const QString& name) const;
    std::vector<InterfaceEntry> interfacesOfUnit(const QString& unit) const;
    std::vector<InterfaceEntry> interfacesInNamespace(const QString& targetNamespace) const;
    std::vector<MethodEntry> methods(const QString& interfaceName) const;
    std::vector<ParameterEntry> parameters(const QString& interfaceName) const;
    std::vector<ParameterEntry> parameters(const QString& interfaceName, const QString& methodName) const;

private:
    InterfaceEntry& existing(const QString& name);

    std::vector<InterfaceEntry> m_interfaces;
    std::vector<MethodEntry> m_methods;
    std::vector<ParameterEntry> m_parameters;
};

// Registers ENTRY as a unit registers an interface: the interface with its namespace and
// encoding, its default SOAP action, and the document invoke option where it is document style.
void registerInterfaceSettings(InterfaceRegistry& registry, InterfaceEntry entry);

// The process-wide interface registry.
InterfaceRegistry& InvRegistry();

} // namespace services
