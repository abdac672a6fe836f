/*
 * Parses a compact text list of operations into registry entries. The interface settings go in
 * first; then each operation adds its method entry, the entries of those parameters that need one,
 * and an entry for its return value. Along the way the data-contract types named by parameters
 * gather in a set, which transportUnit() hands on to registerDataContracts(). A parameter that
 * does not fit the expected form ends the registration with std::runtime_error.
 */
#include "services/transport_interface.h"

#include "services/catalogue_text.h"
#include "services/data_contract_registration.h"
#include "services/interface_registry.h"
#include "services/xml_namespaces.h"

#include <QList>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace services {

namespace {

// The decimal, boolean and date-time parameters that the service describes as nillable.
bool isNillableException(QStringView operation, QStringView parameter)
{
    // Operation and parameter must both match: faixaInicial counts only under
    // AtualizarFaixaTemperatura.
    static const std::pair<QStringView, QStringView> exceptions[] = {
        { u"BuscarCargasPorTransportadorV2", u"naoRetornarCargasComplementares" },
        { u"AtualizarFaixaTemperatura", u"faixaInicial" },
        { u"AtualizarFaixaTemperatura", u"faixaFinal" },
        { u"EnviarImagemCanhoto", u"dataEntregaNotaCliente" },
    };
    return std::any_of(std::begin(exceptions), std::end(exceptions),
        [&](const auto& exception) { return exception.first == operation && exception.second == parameter; });
}

std::runtime_error signatureError(QStringView operation, QStringView parameter)
{
    return std::runtime_error("parameter " + parameter.toString().toStdString() + " of "
        + operation.toString().toStdString() + " has an unknown type");
}

// The parameter entry of NAME: TYPE, or nothing where the service registers none.
std::optional<ParameterEntry> parameterEntry(const QString& interfaceName, QStringView operation,
    QStringView name, QStringView type, std::set<XmlType>& used)
{
    // The entry starts without options or annotations; each branch below adds just what its type
    // calls for.
    ParameterEntry entry { interfaceName, operation.toString(), name.toString(), {}, {}, NoElementOptions };
    if (type == u"string") {
        entry.options = Nillable;
        return entry;
    }
    if (type == u"int")
        return std::nullopt;
    // These types normally get no entry. For example, faixaFinal=decimal of
    // AtualizarFaixaTemperatura gets a Nillable one, while a decimal of an operation outside the
    // exception list returns nothing.
    if (type == u"decimal" || type == u"boolean" || type == u"dateTime") {
        if (!isNillableException(operation, name))
            return std::nullopt;
        entry.options = Nillable;
        return entry;
    }
    // A stream always stands for the one type StreamBody, so its text carries no namespace or
    // name; the entry stays without Nillable.
    if (type == u"stream") {
        used.emplace(xml_namespaces::wcfMessage(), QStringLiteral("StreamBody"));
        entry.annotations.append({ QStringLiteral("Namespace"), xml_namespaces::wcfMessage() });
        return entry;
    }
    // The text is cut at every colon, so the namespace part must not contain one itself. A record
    // gives three parts; an array gives a fourth, the item element name.
    const QList<QStringView> parts = type.split(u':');
    if (parts.size() < 3)
        throw signatureError(operation, name);
    const QString xmlNamespace = xml_namespaces::resolve(parts.at(1));
    entry.annotations.append({ QStringLiteral("Namespace"), xmlNamespace });
    used.emplace(xmlNamespace, parts.at(2).toString());
    // An enumeration returns before Nillable is set; records and arrays get it.
    if (parts.first() == u"enum")
        return entry;
    entry.options = Nillable;
    if (parts.first() == u"record")
        return entry;
    if (parts.first() != u"array" || parts.size() != 4)
        throw signatureError(operation, name);
    entry.annotations.append({ QStringLiteral("ArrayItemName"), parts.at(3).toString() });
    return entry;
}

} // namespace

std::set<XmlType> registerTransportInterface(const QString& unit, const QString& name, QStringView operations)
{
    const QString xmlNamespace = xml_namespaces::dotNetPlaceholder();
    const QString resultNamespace = xml_namespaces::dataContract(u"SGT.WebService");
    InterfaceEntry entry { name, unit, xmlNamespace, QStringLiteral("utf-8"), {}, InvokeStyle::Rpc, {} };
    entry.defaultSoapAction = xmlNamespace + name + QStringLiteral("/%operationName%");
    // Replaces the Rpc given in the initialiser, so the interface is registered as Document.
    entry.style = InvokeStyle::Document;
    // The first word of each line is the operation name and the rest are its parameters, so a line
    // needs at least one word.
    const std::vector<QList<QStringView>> signatures = catalogueLines(operations);
    for (const QList<QStringView>& signature : signatures)
        entry.operations.append(signature.first().toString());

    InterfaceRegistry& registry = InvRegistry();
    registerInterfaceSettings(registry, std::move(entry));
    std::set<XmlType> used;
    for (const QList<QStringView>& signature : signatures) {
        const QString operation = signature.first().toString();
        const QString returnName = operation + QStringLiteral("Result");
        registry.registerMethod({ name, operation, {}, returnName, Optional | Nillable });
        for (QStringView parameter : signature.sliced(1)) {
            // The cut is at the first equals sign: faixaInicial=decimal gives the name
            // faixaInicial and the type decimal. A word without one is rejected.
            const qsizetype equals = parameter.indexOf(u'=');
            if (equals < 0)
                throw signatureError(operation, parameter);
            if (auto entry
                = parameterEntry(name, operation, parameter.left(equals), parameter.sliced(equals + 1), used))
                registry.registerParameter(std::move(*entry));
        }
        // The return value is registered as a parameter named after the operation plus Result,
        // always after the real parameters. Its type is not added to the returned set.
        registry.registerParameter({ name, operation, returnName, {},
            { { QStringLiteral("Namespace"), resultNamespace } }, Nillable });
    }
    return used;
}

UnitRegistration transportUnit(const QString& unit, const QString& interfaceName, QStringView operations)
{
    return UnitRegistration(unit, [interfaceName, operations](const QString& name) {
        // The inner call is an argument, so the interface is fully registered before the data
        // contracts it needs are.
        registerDataContracts(name, registerTransportInterface(name, interfaceName, operations));
    });
}

} // namespace services
