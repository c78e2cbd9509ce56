/*
 * Turns an XML tree into nested dictionaries by a recursive walk. The text form of LoadXML parses
 * first and hands the document to the other form, which runs parseNode on each top-level node;
 * ParseNode starts the same walk on a single node. Each dictionary level has its own suffix hints,
 * and a refusal for depth travels up through every level. Text and Child then read the result by
 * checking the type of a value before casting it.
 */
#include "XMLDictionary.h"

#include <QHash>

#include "TransportableString.h"
#include "XMLTools.h"
#include "platform/TextCompare.h"

namespace
{
constexpr int kLastSuffix = 999; // repeated elements beyond this replace the last one

// Where the search for a free "nameN" key goes on, per folded name. Keys are
// only ever added, so the first free suffix never moves back.
using SuffixHints = QHash<QString, int>;

bool parseNode(const QDomNode &node, TransportableDictionary &target, SuffixHints &hints, int depth)
{
    // Counting starts at 1, so level 64 is read and level 65 refused, even for a node without
    // children.
    if (depth > XMLDictionary::kMaxDepth)
        return false;
    const QDomNode first = node.firstChild();
    // A node without children, such as an empty element or a comment, adds no key.
    if (first.isNull())
        return true;
    const QString name = node.nodeName();
    if (first.nodeType() == QDomNode::TextNode) {
        // A repeated text element replaces the earlier value under its name; only nested
        // dictionaries get numbered names.
        target.SetValue(name, std::make_shared<TransportableString>(first.nodeValue()));
        return true;
    }
    // An element that begins with a comment or a CDATA section is left out whole, whatever
    // follows.
    if (first.nodeType() != QDomNode::ElementNode)
        return true;
    auto child = std::make_shared<TransportableDictionary>();
    SuffixHints childHints;
    for (QDomNode n = first; !n.isNull(); n = n.nextSibling()) {
        if (!parseNode(n, *child, childHints, depth + 1))
            return false;
    }
    QString key = name;
    if (target.HasKey(key)) {
        // A new hint is 0 and is raised to 1, so three "site" elements with children become
        // "site", "site1" and "site2". Starting from the stored suffix spares a search from 1 at
        // each repetition. At 999 the loop stops even on a taken key, and SetValue then replaces
        // that entry.
        int &next = hints[TextCompare::foldKey(name)];
        int i = qMax(next, 1);
        for (key = name + QString::number(i); target.HasKey(key) && i < kLastSuffix; key = name + QString::number(i))
            ++i;
        next = i;
    }
    target.SetValue(key, child);
    return true;
}
} // namespace

namespace XMLDictionary
{
bool LoadXML(const QString &xml, Dictionary &dict)
{
    if (xml.isEmpty())
        return false;
    QDomDocument document;
    // The root and its children nest one level more than the dictionaries.
    if (!XMLTools::ParseDocument(xml, kMaxDepth + 2, document))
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
    SuffixHints hints;
    for (QDomNode child = document.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!parseNode(child, *dict, hints, 1))
            return nullptr;
    }
    return dict;
}

bool ParseNode(const QDomNode &node, TransportableDictionary &target)
{
    SuffixHints hints;
    return parseNode(node, target, hints, 1);
}

QString Text(const TransportableDictionary &dict, const QString &key)
{
    const TransportableItemPtr value = dict.Value(key);
    // Type 1 belongs to TransportableString, which makes the static cast valid; Child relies on
    // type 6 in the same way.
    return value && value->Type() == 1 ? static_cast<const TransportableString &>(*value).Value : QString();
}

Dictionary Child(const TransportableDictionary &dict, const QString &key)
{
    const TransportableItemPtr value = dict.Value(key);
    return value && value->Type() == 6 ? std::static_pointer_cast<TransportableDictionary>(value) : nullptr;
}
} // namespace XMLDictionary
