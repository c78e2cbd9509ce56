/*
 * Stores a truth value as the text "1" or "0".
 */
#include "TransportableBoolean.h"

#include "TransportManager.h"

TransportableBoolean::TransportableBoolean(bool value) : Value(value) { }

TransportableBoolean::TransportableBoolean(const QDomNode &node)
{
    bool hasChild = false;
    const QString text = TransportManager::FirstChildText(node, &hasChild);
    // The comparison is exact: "true", " 1" or an empty text all give false. With no content the
    // default stays.
    if (hasChild)
        Value = text == u"1";
}

QDomElement TransportableBoolean::AsXMLElement() const
{
    QDomElement element = TransportManager::NewXMLElement(QStringLiteral("boolean"));
    element.appendChild(TransportManager::NewXMLText(Value ? QStringLiteral("1") : QStringLiteral("0")));
    return element;
}
