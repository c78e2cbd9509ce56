/*
 * Converts a 64-bit integer to and from the decimal text of its element, with NumberText doing the
 * parsing.
 */
#include "TransportableInteger.h"

#include "NumberText.h"
#include "TransportManager.h"

TransportableInteger::TransportableInteger(qint64 value) : Value(value) { }

TransportableInteger::TransportableInteger(const QDomNode &node)
{
    bool hasChild = false;
    const QString text = TransportManager::FirstChildText(node, &hasChild);
    // Skipped for an element without text, so Value keeps the 0 of its declaration.
    if (hasChild)
        Value = NumberText::leadingInteger(text);
}

QDomElement TransportableInteger::AsXMLElement() const
{
    QDomElement element = TransportManager::NewXMLElement(QStringLiteral("integer"));
    element.appendChild(TransportManager::NewXMLText(QString::number(Value)));
    return element;
}
