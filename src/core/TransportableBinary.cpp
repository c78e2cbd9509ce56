/*
 * Carries bytes through XML as Base64 text, using the line-breaking helpers in both directions.
 */
#include "TransportableBinary.h"

#include "TransportManager.h"

TransportableBinary::TransportableBinary(QByteArray value) : Value(std::move(value)) { }

TransportableBinary::TransportableBinary(const QDomNode &node)
{
    bool hasChild = false;
    const QString text = TransportManager::FirstChildText(node, &hasChild);
    // Content that is present but empty yields empty bytes; without content, Value is not assigned
    // at all.
    if (hasChild)
        Value = TransportManager::FromBase64Lines(text);
}

QDomElement TransportableBinary::AsXMLElement() const
{
    QDomElement element = TransportManager::NewXMLElement(QStringLiteral("binary"));
    element.appendChild(TransportManager::NewXMLText(TransportManager::ToBase64Lines(Value)));
    return element;
}
