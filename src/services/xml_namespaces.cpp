/*
 * Supplies the XML namespace strings and expands the short tokens of the catalogues into them.
 */
#include "services/xml_namespaces.h"

namespace services::xml_namespaces {

QString dataContract(QStringView dottedName)
{
    return QStringLiteral("http://schemas.datacontract.org/2004/07/") + dottedName.toString();
}

QString serializationArrays()
{
    return QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays");
}

QString wcfMessage()
{
    return QStringLiteral("http://schemas.microsoft.com/Message");
}

QString dotNetPlaceholder()
{
    return QStringLiteral("http://tempuri.org/");
}

QString ravex()
{
    return QStringLiteral("http://www.ravex.com.br/sivirafull/Service.asmx");
}

QString pamCard()
{
    return QStringLiteral("http://webservice.pamcard.com.br");
}

QString resolve(QStringView token)
{
    if (token == u"$arrays")
        return serializationArrays();
    if (token == u"$message")
        return wcfMessage();
    if (token == u"$tempuri")
        return dotNetPlaceholder();
    if (token == u"$ravex")
        return ravex();
    if (token == u"$pamcard")
        return pamCard();
    // The trailing dot is part of the test: SGT.WebService gets the data-contract base in front,
    // while SGT alone passes through unchanged.
    if (token.startsWith(u"Dominio.") || token.startsWith(u"SGT."))
        return dataContract(token);
    // Whatever matched nothing above is returned as it stands, a misspelt $ token included, with
    // no error.
    return token.toString();
}

} // namespace services::xml_namespaces
