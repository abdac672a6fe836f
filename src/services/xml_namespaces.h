#pragma once

#include <QString>
#include <QStringView>

namespace services {

// The namespaces of the registered services and data contracts. The host parts of the outside
// parties' namespaces are those of their service descriptions; no connection is ever opened to
// them.
namespace xml_namespaces {

QString dataContract(QStringView dottedName); // the WCF data-contract base, "/2004/07/", the name
QString serializationArrays();
QString wcfMessage();
QString dotNetPlaceholder();
QString ravex();
QString pamCard();

// A namespace as the catalogues write it: a dotted data-contract name ("Dominio.Enumeradores",
// "SGT.WebService"), one of "$arrays", "$message", "$tempuri", "$ravex", "$pamcard", or a
// namespace as it stands ("urn:U_SDM").
QString resolve(QStringView token);

} // namespace xml_namespaces

} // namespace services
