/*
 * Carries a text to and from its element unchanged, through TransportManager's node helpers.
 */
#include "TransportableString.h"

#include "TransportManager.h"

TransportableString::TransportableString(QString value) : Value(std::move(value)) { }

TransportableString::TransportableString(const QDomNode &node)
{
    bool hasChild = false;
    const QString text = TransportManager::FirstChildText(node, &hasChild);
    if (hasChild)
        Value = text;
}

QDomElement TransportableString::AsXMLElement() const
{
    QDomElement element = TransportManager::NewXMLElement(QStringLiteral("string"));
    // The text node is appended for an empty Value too, unlike the file reference, which then
    // writes no element.
    element.appendChild(TransportManager::NewXMLText(Value));
    return element;
}
