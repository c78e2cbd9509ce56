#include "XMLDictionary.h"

#include "TransportableString.h"

namespace
{
constexpr int kLastSuffix = 999; // repeated elements beyond this replace the last one
}

namespace XMLDictionary
{
bool LoadXML(const QString &xml, Dictionary &dict)
{
    if (xml.isEmpty())
        return false;
    QDomDocument document;
    if (!document.setContent(xml))
        return false;
    Dictionary result = LoadXML(document);
    if (!result)
        return false;
    dict = std::move(result);
    return true;
}

Dictionary LoadXML(const QDomDocument &document)
{
    if (document.isNull())
        return nullptr;
    auto dict = std::make_shared<TransportableDictionary>();
    for (QDomNode child = document.firstChild(); !child.isNull(); child = child.nextSibling())
        ParseNode(child, *dict);
    return dict;
}

void ParseNode(const QDomNode &node, TransportableDictionary &target)
{
    const QDomNode first = node.firstChild();
    if (first.isNull())
        return;
    const QString name = node.nodeName();
    if (first.nodeType() == QDomNode::TextNode) {
        target.SetValue(name, std::make_shared<TransportableString>(first.nodeValue()));
        return;
    }
    if (first.nodeType() != QDomNode::ElementNode)
        return;
    auto child = std::make_shared<TransportableDictionary>();
    for (QDomNode n = first; !n.isNull(); n = n.nextSibling())
        ParseNode(n, *child);
    QString key = name;
    for (int i = 1; target.HasKey(key) && i <= kLastSuffix; ++i)
        key = name + QString::number(i);
    target.SetValue(key, child);
}

QString Text(const TransportableDictionary &dict, const QString &key)
{
    const TransportableItemPtr value = dict.Value(key);
    return value && value->Type() == 1 ? static_cast<const TransportableString &>(*value).Value : QString();
}

Dictionary Child(const TransportableDictionary &dict, const QString &key)
{
    const TransportableItemPtr value = dict.Value(key);
    return value && value->Type() == 6 ? std::static_pointer_cast<TransportableDictionary>(value) : nullptr;
}
} // namespace XMLDictionary
