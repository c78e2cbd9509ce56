/*
 * Stores a colour as three decimal numbers separated by commas, red, green and blue, and limits
 * components to 0 to 255 on construction, reading and writing. Alpha is not written.
 */
#include "TransportableColor.h"

#include <algorithm>

#include <QList>
#include <QStringView>

#include "NumberText.h"
#include "TransportManager.h"

RGBColor RGBColor::clamped(qint64 red, qint64 green, qint64 blue, qint64 alpha)
{
    // Limits the value while it is still 64 bits wide, so a huge number cannot wrap when narrowed
    // to int: 300 becomes 255, -5 becomes 0.
    const auto clamp = [](qint64 v) { return static_cast<int>(std::clamp<qint64>(v, 0, 255)); };
    return RGBColor {clamp(red), clamp(green), clamp(blue), clamp(alpha)};
}

TransportableColor::TransportableColor(RGBColor value)
    : Value(RGBColor::clamped(value.red, value.green, value.blue, value.alpha))
{
}

TransportableColor::TransportableColor(const QDomNode &node)
{
    bool hasChild = false;
    const QString text = TransportManager::FirstChildText(node, &hasChild);
    if (!hasChild)
        return;
    const QList<QStringView> parts = QStringView(text).split(u',');
    const auto part = [&parts](qsizetype i) -> qint64 {
        // Missing parts count as 0, so "10,20" has no blue; parts after the third are ignored.
        return i < parts.size() ? NumberText::leadingInteger(parts.at(i)) : 0;
    };
    Value = RGBColor::clamped(part(0), part(1), part(2));
}

QDomElement TransportableColor::AsXMLElement() const
{
    // Limited again, whatever Value holds by now.
    const RGBColor c = RGBColor::clamped(Value.red, Value.green, Value.blue);
    QDomElement element = TransportManager::NewXMLElement(QStringLiteral("color"));
    element.appendChild(TransportManager::NewXMLText(
        QString::number(c.red) + u',' + QString::number(c.green) + u',' + QString::number(c.blue)));
    return element;
}
