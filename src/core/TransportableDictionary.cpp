/*
 * Reads and writes a map that keeps its entries in a list, in the order they were added, beside a
 * hash from the folded key to a list position. Entries are appended or overwritten in place and
 * none is removed, so the positions in the hash stay valid. The reading constructor passes each
 * child node through readEntry and stores the result with SetValue or AppendValue, as the
 * duplicates attribute asks. AsXMLElement walks the same list, so order and repeated keys survive
 * a round trip.
 */
#include "TransportableDictionary.h"

#include "TransportManager.h"
#include "TransportableUnknown.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/TextCompare.h"

namespace
{
const QString kDuplicatesAttribute = QStringLiteral("duplicates");
const QString kKeep = QStringLiteral("keep");
} // namespace

TransportableDictionary::TransportableDictionary(const QDomNode &node)
{
    // An element without the attribute, or a node that is no element, gives an empty text here and
    // so merges equal keys.
    const bool keep = node.toElement().attribute(kDuplicatesAttribute) == kKeep;
    for (QDomNode entry = node.firstChild(); !entry.isNull(); entry = entry.nextSibling()) {
        if (TransportManager::IsIgnorable(entry))
            continue;
        QString key;
        TransportableItemPtr value;
        try {
            if (!readEntry(entry, key, value))
                continue;
        } catch (RuntimeException &e) {
            // Without a lenient reading the exception leaves the constructor, so no half-read map
            // comes into being. The note names the key when readEntry got that far, otherwise the
            // node name of the entry.
            TransportManager::LenientReading *lenient = TransportManager::LenientReading::current();
            if (!lenient)
                throw;
            lenient->note(QStringLiteral("\"%1\": %2").arg(key.isEmpty() ? entry.nodeName() : key, e.message()));
            continue;
        }
        if (keep)
            AppendValue(key, std::move(value));
        else
            SetValue(key, std::move(value));
    }
    // AppendValue has set the flag already if an entry was stored. This line covers a map with no
    // stored entries, which would otherwise lose the attribute on the next save.
    m_keepDuplicates = m_keepDuplicates || keep;
}

bool TransportableDictionary::readEntry(const QDomNode &entry, QString &key, TransportableItemPtr &value)
{
    QDomNode keyNode;
    QDomNode valueNode;
    // Key and value may stand in either order. Every child not named "key" counts as the value,
    // and a later child of the same role replaces an earlier one.
    for (QDomNode child = entry.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (TransportManager::IsIgnorable(child))
            continue;
        if (TextCompare::equals(child.nodeName(), u"key"))
            keyNode = child;
        else
            valueNode = child;
    }
    if (keyNode.isNull()) {
        // An entry the writer makes is an "item"; anything else a hand
        // edit left is passed over, and the rest of the map is read.
        if (!entry.isElement() || !TextCompare::equals(entry.nodeName(), u"item")) {
            RuntimeExceptionPlus::DebugLog(
                u"TransportableDictionary: skipped \"" + entry.nodeName() + u"\", which is not a map entry");
            return false;
        }
        throw NilObjectException(QStringLiteral("A dictionary entry has no key."));
    }
    bool hasText = false;
    // A key without text ends the reading before the value is decoded, so a damaged value under
    // such a key raises nothing.
    key = TransportManager::FirstChildText(keyNode, &hasText);
    if (!hasText)
        return false;
    // valueNode is still null when the entry holds only a key; the isElement test below keeps such
    // a node from being wrapped as an unknown value.
    value = TransportManager::DecodeTransportableItem(valueNode);
    // A value of a kind nobody here knows is kept as it was, so that saving
    // the map does not drop it.
    if (!value && valueNode.isElement())
        value = std::make_shared<TransportableUnknown>(valueNode);
    return true;
}

bool TransportableDictionary::HasKey(const QString &key) const
{
    return m_index.contains(TextCompare::foldKey(key));
}

QString TransportableDictionary::Key(qint64 index) const
{
    if (index < 0 || index >= m_entries.size())
        throw OutOfBoundsException(
            QStringLiteral("Key index %1 is outside the map of %2 keys.").arg(index).arg(m_entries.size()));
    return m_entries.at(index).key;
}

TransportableItemPtr TransportableDictionary::Value(const QString &key) const
{
    // Null can mean an absent key or a present key with a null value; HasKey tells the two apart.
    const auto it = m_index.constFind(TextCompare::foldKey(key));
    return it == m_index.constEnd() ? nullptr : m_entries.at(*it).value;
}

void TransportableDictionary::SetValue(const QString &key, TransportableItemPtr item)
{
    const QString folded = TextCompare::foldKey(key);
    const auto it = m_index.constFind(folded);
    if (it != m_index.constEnd()) {
        // With repeated keys only the latest entry is changed, since the index points to that one.
        m_entries[*it].value = std::move(item);
        return;
    }
    // Taken before the append, the size is the position the new entry will get: 3 when three
    // entries are stored.
    m_index.insert(folded, m_entries.size());
    m_entries.append(Entry {key, std::move(item)});
}

void TransportableDictionary::AppendValue(const QString &key, TransportableItemPtr item)
{
    m_keepDuplicates = true;
    // The insert overwrites an earlier position of the same key. After "a", "b", "A" the index
    // holds 2 for the folded "a", and entry 0 is reached only by position.
    m_index.insert(TextCompare::foldKey(key), m_entries.size());
    m_entries.append(Entry {key, std::move(item)});
}

TransportableItemPtr TransportableDictionary::ValueAt(qint64 index) const
{
    if (index < 0 || index >= m_entries.size())
        throw OutOfBoundsException(
            QStringLiteral("Value index %1 is outside the map of %2 keys.").arg(index).arg(m_entries.size()));
    return m_entries.at(index).value;
}

QDomElement TransportableDictionary::AsXMLElement() const
{
    // Lives until the return, so it spans the recursive AsXMLElement calls of nested maps.
    const TransportManager::NestingGuard level;
    QDomElement element = TransportManager::NewXMLElement(QStringLiteral("dictionary"));
    if (m_keepDuplicates)
        element.setAttribute(kDuplicatesAttribute, kKeep);
    for (const Entry &entry : m_entries) {
        if (!entry.value)
            continue;
        // Made before the item, so that a value with nothing to write leaves no item holding a key
        // alone.
        const QDomElement value = entry.value->AsXMLElement();
        if (value.isNull())
            continue;
        QDomElement item = TransportManager::NewXMLElement(QStringLiteral("item"));
        QDomElement key = TransportManager::NewXMLElement(QStringLiteral("key"));
        key.appendChild(TransportManager::NewXMLText(entry.key));
        item.appendChild(key);
        item.appendChild(value);
        element.appendChild(item);
    }
    return element;
}
