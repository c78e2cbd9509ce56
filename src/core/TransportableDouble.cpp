/*
 * Converts a double to and from the text of its element, leaving the parsing to NumberText and the
 * node handling to TransportManager.
 */
#include "TransportableDouble.h"

#include <cmath>

#include <QLocale>

#include "NumberText.h"
#include "TransportManager.h"

TransportableDouble::TransportableDouble(double value) : Value(value) { }

TransportableDouble::TransportableDouble(const QDomNode &node)
{
    bool hasChild = false;
    const QString text = TransportManager::FirstChildText(node, &hasChild);
    if (hasChild)
        Value = NumberText::leadingDouble(text);
}

QDomElement TransportableDouble::AsXMLElement() const
{
    QDomElement element = TransportManager::NewXMLElement(QStringLiteral("double"));
    // NaN gets a fixed spelling of its own; other values get the fewest digits that read back
    // exactly, so 0.1 is written as "0.1".
    const QString text =
        std::isnan(Value) ? QStringLiteral("NaN") : QString::number(Value, 'g', QLocale::FloatingPointShortest);
    element.appendChild(TransportManager::NewXMLText(text));
    return element;
}
