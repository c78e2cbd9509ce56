/*
 * Holds shared values in order and reads and writes them through the common XML format. Each child
 * goes through DecodeTransportableItem, so arrays can hold arrays, and writing recurses in the
 * same way through AsXMLElement. Access by index passes checkIndex first.
 */
#include "TransportableArray.h"

#include "TransportManager.h"
#include "TransportableString.h"
#include "platform/RuntimeException.h"
#include "platform/TextCompare.h"

TransportableArray::TransportableArray(const QDomNode &node)
{
    if (node.isNull())
        return;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // An unknown element still takes a place as null: with the second of three unknown,
        // Count() is 3 and Item(1) is null. Saving omits it, so later entries move up on the next
        // read.
        if (!TransportManager::IsIgnorable(child))
            m_values.append(TransportManager::DecodeTransportableItem(child));
    }
}

void TransportableArray::Append(TransportableItemPtr item)
{
    m_values.append(std::move(item));
}

void TransportableArray::checkIndex(qint64 index) const
{
    if (index < 0 || index >= m_values.size())
        throw OutOfBoundsException(
            QStringLiteral("Index %1 is outside the list of %2 entries.").arg(index).arg(m_values.size()));
}

TransportableItemPtr TransportableArray::Item(qint64 index) const
{
    checkIndex(index);
    return m_values.at(index);
}

void TransportableArray::SetItem(qint64 index, TransportableItemPtr item)
{
    checkIndex(index);
    m_values[index] = std::move(item);
}

void TransportableArray::Remove(qint64 index)
{
    checkIndex(index);
    m_values.removeAt(index);
}

bool TransportableArray::HasString(const QString &text) const
{
    for (const TransportableItemPtr &value : m_values) {
        // The cast is unchecked, so the null and type tests must come before it; 1 is the type
        // number taken here for strings.
        if (value && value->Type() == 1 &&
            TextCompare::equals(static_cast<const TransportableString &>(*value).Value, text))
            return true;
    }
    return false;
}

QDomElement TransportableArray::AsXMLElement() const
{
    // Held while the children are written, so that nested arrays add up and too deep a structure
    // throws instead of exhausting the stack.
    const TransportManager::NestingGuard level;
    QDomElement element = TransportManager::NewXMLElement(QStringLiteral("array"));
    for (const TransportableItemPtr &value : m_values) {
        if (!value)
            continue;
        const QDomElement child = value->AsXMLElement();
        if (!child.isNull())
            element.appendChild(child);
    }
    return element;
}
