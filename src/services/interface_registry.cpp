/*
 * Keeps interfaces, methods and parameters in three flat lists, linked by interface name rather
 * than by pointer. An interface has to be registered before its settings, methods and parameters,
 * since each of those calls looks it up and throws std::logic_error when it is absent. Queries
 * scan a list from the front, and those returning a vector hand out copies in registration order.
 */
#include "services/interface_registry.h"

#include "services/entry_selection.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace services {

// The first match wins if a name occurs twice; an absent annotation and one with an empty value
// look the same to the caller.
QString ParameterEntry::annotation(const QString& name) const
{
    for (const Annotation& annotation : annotations) {
        if (annotation.first == name)
            return annotation.second;
    }
    return {};
}

void InterfaceRegistry::registerInterface(InterfaceEntry entry)
{
    // Keeps names unique, so a lookup by name has at most one match.
    if (interface(entry.name))
        throw std::logic_error("interface registered twice: " + entry.name.toStdString());
    m_interfaces.push_back(std::move(entry));
}

void InterfaceRegistry::registerDefaultSoapAction(const QString& interfaceName, const QString& action)
{
    existing(interfaceName).defaultSoapAction = action;
}

void InterfaceRegistry::registerInvokeOptions(const QString& interfaceName, InvokeStyle style)
{
    existing(interfaceName).style = style;
}

void InterfaceRegistry::registerMethod(MethodEntry entry)
{
    // Called only for its exception; it keeps entries of unknown interfaces out of the list.
    existing(entry.interfaceName);
    m_methods.push_back(std::move(entry));
}

void InterfaceRegistry::registerParameter(ParameterEntry entry)
{
    existing(entry.interfaceName);
    m_parameters.push_back(std::move(entry));
}

// Null when the name is unknown. The pointer leads into the vector, so a later registerInterface
// can invalidate it.
const InterfaceEntry* InterfaceRegistry::interface(const QString& name) const
{
    const auto found = std::find_if(m_interfaces.begin(), m_interfaces.end(),
        [&](const InterfaceEntry& entry) { return entry.name == name; });
    return found == m_interfaces.end() ? nullptr : &*found;
}

std::vector<InterfaceEntry> InterfaceRegistry::interfacesOfUnit(const QString& unit) const
{
    return selectEntries(m_interfaces, [&](const InterfaceEntry& entry) { return entry.unit == unit; });
}

std::vector<InterfaceEntry> InterfaceRegistry::interfacesInNamespace(const QString& targetNamespace) const
{
    return selectEntries(
        m_interfaces, [&](const InterfaceEntry& entry) { return entry.targetNamespace == targetNamespace; });
}

std::vector<MethodEntry> InterfaceRegistry::methods(const QString& interfaceName) const
{
    return selectEntries(
        m_methods, [&](const MethodEntry& entry) { return entry.interfaceName == interfaceName; });
}

std::vector<ParameterEntry> InterfaceRegistry::parameters(const QString& interfaceName) const
{
    return selectEntries(
        m_parameters, [&](const ParameterEntry& entry) { return entry.interfaceName == interfaceName; });
}

// Matches by name alone, so methods sharing a name within an interface also share the parameters
// found here.
std::vector<ParameterEntry> InterfaceRegistry::parameters(
    const QString& interfaceName, const QString& methodName) const
{
    return selectEntries(m_parameters, [&](const ParameterEntry& entry) {
        return entry.interfaceName == interfaceName && entry.methodName == methodName;
    });
}

// The throwing counterpart of interface(), giving write access to the stored entry.
InterfaceEntry& InterfaceRegistry::existing(const QString& name)
{
    const auto found = std::find_if(m_interfaces.begin(), m_interfaces.end(),
        [&](const InterfaceEntry& entry) { return entry.name == name; });
    if (found == m_interfaces.end())
        throw std::logic_error("interface not registered: " + name.toStdString());
    return *found;
}

void registerInterfaceSettings(InterfaceRegistry& registry, InterfaceEntry entry)
{
    // Copied first, because entry is moved from before the name is last used.
    const QString name = entry.name;
    // Action and style are taken out of the entry, which is therefore stored with defaults and
    // receives them through the separate calls below.
    const QString action = std::exchange(entry.defaultSoapAction, QString());
    const InvokeStyle style = std::exchange(entry.style, InvokeStyle::Rpc);
    registry.registerInterface(std::move(entry));
    registry.registerDefaultSoapAction(name, action);
    // Rpc is already the stored default and needs no call.
    if (style == InvokeStyle::Document)
        registry.registerInvokeOptions(name, style);
}

InterfaceRegistry& InvRegistry()
{
    // Constructed on the first call, so units may register during static initialization whatever
    // their order.
    static InterfaceRegistry registry;
    return registry;
}

} // namespace services
