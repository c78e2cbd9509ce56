/*
 * Turns value objects into XML text and back. Reading unwraps the document and root, looks the
 * element name up in one decoder table and lets the matching class construct itself from the node;
 * containers call back into DecodeTransportableItem for their children. Saving asks the item for
 * its element, built in the shared scratch document, imports it into a fresh document and escapes
 * its texts last. Both directions count depth in the same per-thread counter through NestingGuard,
 * and LenientReading objects form a per-thread stack.
 */
#include "TransportManager.h"

#include <algorithm>
#include <cctype>

#include <QDomDocument>
#include <QList>

#include "TransportableArray.h"
#include "TransportableBinary.h"
#include "TransportableBoolean.h"
#include "TransportableColor.h"
#include "TransportableDictionary.h"
#include "TransportableDouble.h"
#include "TransportableFolderItem.h"
#include "TransportableInteger.h"
#include "TransportableString.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/TextCompare.h"

namespace
{
constexpr int kBase64LineLength = 76;

struct NamedDecoder {
    QString name;
    TransportManager::Decoder decode;
};

// Gives a decoder that builds a T from the node, so the reading itself is done by T's constructor.
template<typename T>
TransportManager::Decoder make()
{
    return [](const QDomNode &node) -> TransportableItemPtr { return std::make_shared<T>(node); };
}

// Built-in names first, in the order they are tried; registered ones follow.
QList<NamedDecoder> &decoders()
{
    // Built on the first call, so a registration made during static initialization already finds
    // the built-in entries in place.
    static QList<NamedDecoder> table {
        {QStringLiteral("string"), make<TransportableString>()},
        {QStringLiteral("integer"), make<TransportableInteger>()},
        {QStringLiteral("double"), make<TransportableDouble>()},
        {QStringLiteral("boolean"), make<TransportableBoolean>()},
        {QStringLiteral("color"), make<TransportableColor>()},
        {QStringLiteral("array"), make<TransportableArray>()},
        {QStringLiteral("dictionary"), make<TransportableDictionary>()},
        {QStringLiteral("file"), make<TransportableFolderItem>()},
        {QStringLiteral("binary"), make<TransportableBinary>()},
    };
    return table;
}
// Must equal the number of entries in the table above: RegisterDecoder treats indexes below it as
// fixed and the rest as replaceable.
constexpr qsizetype kBuiltInDecoders = 9;

// Shared by decoding and by writers that hold a NestingGuard.
thread_local int nestingDepth = 0;

// Surrogates pass this test, since half of a valid pair is fine; callers check lone ones
// themselves.
bool isXmlUnit(char16_t u)
{
    return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u < 0xFFFE);
}

bool isHex4(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return isxdigit(c.unicode()) && c.unicode() < 0x80; });
}

// The first node of node's children, or of node's following siblings, that
// carries content.
QDomNode contentFrom(QDomNode node)
{
    while (!node.isNull() && TransportManager::IsIgnorable(node))
        node = node.nextSibling();
    return node;
}

const QString kEscapedAttribute = QStringLiteral("escaped");

// Escapes every text of the saved document that XML cannot carry, marking its
// element. Walks without recursion.
void escapeTexts(QDomNode root)
{
    QDomNode node = root;
    while (!node.isNull()) {
        if (node.isText() && !node.isCDATASection()) {
            const QString text = node.nodeValue();
            // A text that XML can carry is left alone even if it holds backslashes; without the
            // mark, the reader does not unescape it either.
            if (TransportManager::NeedsEscape(text)) {
                node.setNodeValue(TransportManager::EscapeText(text));
                node.parentNode().toElement().setAttribute(kEscapedAttribute, QStringLiteral("1"));
            }
        }
        if (!node.firstChild().isNull()) {
            node = node.firstChild();
            continue;
        }
        // With no children left, climbs until a node has a next sibling. Stopping at root keeps
        // the walk inside the subtree.
        while (!node.isNull() && node != root && node.nextSibling().isNull())
            node = node.parentNode();
        if (node.isNull() || node == root)
            break;
        node = node.nextSibling();
    }
}

// Owns the elements and texts that writers create before they are attached; Save copies them out
// with importNode.
QDomDocument &scratchDocument()
{
    static QDomDocument document;
    return document;
}

bool isKnown(const QString &name)
{
    const QList<NamedDecoder> &table = decoders();
    return std::any_of(
        table.cbegin(), table.cend(), [&name](const NamedDecoder &d) { return TextCompare::equals(d.name, name); });
}

thread_local TransportManager::LenientReading *lenientReading = nullptr;

TransportableItemPtr decode(QDomNode node)
{
    // A whole document is first reduced to its root element, which may be the wrapper or a bare
    // value.
    if (node.isDocument())
        node = node.toDocument().documentElement();
    if (node.isElement() && TextCompare::equals(node.nodeName(), u"TransportableItem")) {
        node = contentFrom(node.firstChild());
        // What a hand or a later version put before the value is passed over,
        // as unknown entries of a map are.
        while (!node.isNull() && node.isElement() && !isKnown(node.nodeName())) {
            RuntimeExceptionPlus::DebugLog(
                u"TransportManager: skipped the unknown element \"" + node.nodeName() + u"\" before the value");
            node = contentFrom(node.nextSibling());
        }
    }
    // Reached with null when the document had no root, or the wrapper held nothing but ignorable
    // nodes and unknown elements.
    if (node.isNull())
        throw NilObjectException(QStringLiteral("The settings document holds no value."));
    if (!node.isElement())
        return nullptr;
    const QString name = node.nodeName();
    for (const NamedDecoder &d : decoders()) {
        if (TextCompare::equals(d.name, name)) {
            // Lives until the decoder has returned, so values decoded inside it count as deeper
            // levels.
            const TransportManager::NestingGuard level;
            return d.decode(node);
        }
    }
    RuntimeExceptionPlus::DebugLog(u"TransportManager: skipped the unknown element \"" + name + u'"');
    return nullptr;
}
} // namespace

namespace TransportManager
{
// Remembers the reading in force before it and puts it back on destruction, so nested readings
// must end in reverse order of their creation.
LenientReading::LenientReading() : m_outer(lenientReading)
{
    lenientReading = this;
}

LenientReading::~LenientReading()
{
    lenientReading = m_outer;
}

LenientReading *LenientReading::current()
{
    return lenientReading;
}

NestingGuard::NestingGuard()
{
    // Tested before counting: 100 levels are allowed and the 101st throws. The destructor does not
    // run for a guard whose constructor threw, so the counter must still be unchanged at that
    // point.
    if (nestingDepth >= kMaxNestingDepth)
        throw NestingTooDeepException(QStringLiteral("Values nest more than %1 levels deep.").arg(kMaxNestingDepth));
    ++nestingDepth;
}

NestingGuard::~NestingGuard()
{
    --nestingDepth;
}

void RegisterDecoder(const QString &elementName, Decoder decoder)
{
    QList<NamedDecoder> &table = decoders();
    for (qsizetype i = 0; i < table.size(); ++i) {
        if (TextCompare::equals(table.at(i).name, elementName)) {
            // A built-in name is matched first and the new decoder is then silently ignored.
            if (i >= kBuiltInDecoders)
                table[i].decode = std::move(decoder);
            return;
        }
    }
    table.append(NamedDecoder {elementName, std::move(decoder)});
}

TransportableItemPtr DecodeTransportableItem(const QDomNode &node)
{
    // Answered here because decode() treats a null node as a document without a value and throws.
    if (node.isNull())
        return nullptr;
    try {
        return decode(node);
    } catch (RuntimeException &ex) {
        RuntimeExceptionPlus::Cascade(ex, QStringLiteral("TransportManager.DecodeTransportableItem"));
    }
}

QDomElement NewXMLElement(const QString &name)
{
    return scratchDocument().createElement(name);
}

QDomText NewXMLText(const QString &text)
{
    return scratchDocument().createTextNode(text);
}

QString Save(const TransportableItem *item)
{
    if (!item)
        throw NilObjectException(QStringLiteral("No value to save."));
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(QStringLiteral("TransportableItem"));
    const QDomElement element = item->AsXMLElement();
    // An item that yields no element leaves the root empty; decoding such a text raises
    // NilObjectException.
    if (!element.isNull())
        root.appendChild(document.importNode(element, true));
    document.appendChild(root);
    // Runs on the finished tree, so value classes can write their texts raw without knowing about
    // escaping.
    escapeTexts(root);
    // An indent of -1 adds no whitespace between the nodes.
    return document.toString(-1);
}

QString ToBase64Lines(const QByteArray &bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QString text;
    text.reserve(encoded.size() + encoded.size() / kBase64LineLength + 1);
    // For example, 100 bytes encode to 136 characters, which become a line of 76, a break and a
    // line of 60. The break goes before each later line, so the text never ends in one.
    for (qsizetype i = 0; i < encoded.size(); i += kBase64LineLength) {
        if (i > 0)
            text += u'\n';
        text += QLatin1String(encoded.mid(i, kBase64LineLength));
    }
    return text;
}

QByteArray FromBase64Lines(const QString &text)
{
    // The default decoder skips characters outside the alphabet, line breaks
    // among them.
    return QByteArray::fromBase64(text.toLatin1());
}

QString FirstChildText(const QDomNode &node, bool *hasChild)
{
    QDomNode child = contentFrom(node.firstChild());
    if (hasChild)
        *hasChild = !child.isNull();
    if (child.isNull())
        return {};
    QString text;
    // Joins the pieces around comments, so "ab", a comment and "cd" read as "abcd". The first
    // element ends the text.
    for (; !child.isNull() && !child.isElement(); child = contentFrom(child.nextSibling())) {
        if (child.isText()) // CDATA sections are text nodes too
            text += child.nodeValue();
    }
    // Keeps "no content" apart from "content without text": the former returned a null string
    // above, the latter gives an empty one that is not null.
    if (text.isNull())
        text = QLatin1String(""); // an element child: the empty text, as its node value
    if (node.isElement() && node.toElement().attribute(kEscapedAttribute) == u"1")
        return UnescapeText(text);
    return text;
}

bool IsIgnorable(const QDomNode &node)
{
    return node.isComment() || node.isProcessingInstruction();
}

bool NeedsEscape(QStringView text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = text[i].unicode();
        // A proper surrogate pair is one valid character, so both halves are passed over together;
        // a half left alone falls through to the test below.
        if (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        if (!isXmlUnit(u) || QChar::isSurrogate(u))
            return true;
    }
    return false;
}

QString EscapeText(QStringView text)
{
    QString out;
    out.reserve(text.size() + 16);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += text[i];
            out += text[++i];
        } else if (u == u'\\') {
            out += QLatin1String("\\\\");
        } else if (!isXmlUnit(u) || QChar::isSurrogate(u)) {
            // Padded to four digits because UnescapeText accepts exactly four.
            out += QLatin1String("\\u") + QString::number(u, 16).toUpper().rightJustified(4, u'0');
        } else {
            out += text[i];
        }
    }
    return out;
}

QString UnescapeText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (text[i] != u'\\' || i + 1 >= size) {
            out += text[i];
        } else if (text[i + 1] == u'\\') {
            out += u'\\';
            ++i;
        } else if (text[i + 1] == u'u' && i + 6 <= size && isHex4(text.mid(i + 2, 4))) {
            out += QChar(char16_t(text.mid(i + 2, 4).toUInt(nullptr, 16)));
            // The escape is six units long; the loop's own increment skips the sixth.
            i += 5;
        } else {
            out += text[i]; // not an escape this writer makes: kept as it is
        }
    }
    return out;
}
} // namespace TransportManager
