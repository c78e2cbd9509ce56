#pragma once

// The shared XML value format: decoding a node into the value class named by
// its element, building value elements in one scratch document, and saving a
// value as a document whose root is "TransportableItem".
//
// Classes of other folders (filters, FTP accounts) join the decoder through
// RegisterDecoder with their element name. Everything here runs on the main
// thread: all writers share the one scratch document.

#include <functional>

#include <QByteArray>
#include <QDomElement>
#include <QDomText>
#include <QString>

#include "TransportableItem.h"

namespace TransportManager
{
using Decoder = std::function<TransportableItemPtr(const QDomNode &node)>;

// Makes elements named `elementName` (compared without regard to case) decode
// through `decoder`. Built-in names win; a second registration of a name
// replaces the first.
void RegisterDecoder(const QString &elementName, Decoder decoder);

// The value described by node, or null for a null node or an element name
// nobody knows (text and comment nodes included). node may be a whole
// document, the "TransportableItem" root or a bare value element. A document
// or root without children raises NilObjectException. Errors get the location
// "TransportManager.DecodeTransportableItem" at every nesting level.
TransportableItemPtr DecodeTransportableItem(const QDomNode &node);

// A new element or text node in the scratch document, attached to nothing.
QDomElement NewXMLElement(const QString &name);
QDomText NewXMLText(const QString &text);

// The XML text of a document whose root "TransportableItem" holds the item's
// element. A null item raises NilObjectException.
QString Save(const TransportableItem *item);
inline QString Save(const TransportableItemPtr &item)
{
    return Save(item.get());
}

// Base64 (RFC 4648, padded) broken into lines of 76 characters, and back; the
// reader skips line breaks and characters outside the alphabet.
QString ToBase64Lines(const QByteArray &bytes);
QByteArray FromBase64Lines(const QString &text);

// The text of the first child of node, or a null string when it has none.
QString FirstChildText(const QDomNode &node, bool *hasChild = nullptr);
} // namespace TransportManager
