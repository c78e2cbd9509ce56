#include "TransportManager.h"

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

template<typename T>
TransportManager::Decoder make()
{
    return [](const QDomNode &node) -> TransportableItemPtr { return std::make_shared<T>(node); };
}

// Built-in names first, in the order they are tried; registered ones follow.
QList<NamedDecoder> &decoders()
{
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
constexpr qsizetype kBuiltInDecoders = 9;

QDomDocument &scratchDocument()
{
    static QDomDocument document;
    return document;
}

TransportableItemPtr decode(QDomNode node)
{
    if (node.isDocument())
        node = node.toDocument().documentElement();
    if (node.isElement() && TextCompare::equals(node.nodeName(), u"TransportableItem"))
        node = node.firstChild();
    if (node.isNull())
        throw NilObjectException(QStringLiteral("The settings document holds no value."));
    if (!node.isElement())
        return nullptr;
    const QString name = node.nodeName();
    for (const NamedDecoder &d : decoders()) {
        if (TextCompare::equals(d.name, name))
            return d.decode(node);
    }
    return nullptr;
}
} // namespace

namespace TransportManager
{
void RegisterDecoder(const QString &elementName, Decoder decoder)
{
    QList<NamedDecoder> &table = decoders();
    for (qsizetype i = 0; i < table.size(); ++i) {
        if (TextCompare::equals(table.at(i).name, elementName)) {
            if (i >= kBuiltInDecoders)
                table[i].decode = std::move(decoder);
            return;
        }
    }
    table.append(NamedDecoder {elementName, std::move(decoder)});
}

TransportableItemPtr DecodeTransportableItem(const QDomNode &node)
{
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
    if (!element.isNull())
        root.appendChild(document.importNode(element, true));
    document.appendChild(root);
    return document.toString(-1);
}

QString ToBase64Lines(const QByteArray &bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QString text;
    text.reserve(encoded.size() + encoded.size() / kBase64LineLength + 1);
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
    const QDomNode child = node.firstChild();
    if (hasChild)
        *hasChild = !child.isNull();
    return child.isNull() ? QString() : child.nodeValue();
}
} // namespace TransportManager
