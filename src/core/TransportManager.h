#pragma once

// The shared XML value format: decoding a node into the value class named by
// its element, building value elements in one scratch document, and saving a
// value as a document whose root is "TransportableItem".
//
// Classes of other folders (filters, FTP accounts) join the decoder through
// RegisterDecoder with their element name. Everything here runs on the main
// thread: all writers share the one scratch document.
//
// Departures, so that a stored value always reads back: comments and
// processing instructions are skipped wherever they appear; values nest at
// most kMaxNestingDepth deep, in reading and in writing; and a text holding
// characters XML 1.0 cannot carry is written escaped, its element marked with
// the attribute escaped="1" (see EscapeText), which old files never have.

#include <functional>

#include <QByteArray>
#include <QDomElement>
#include <QDomText>
#include <QString>
#include <QStringList>

#include "TransportableItem.h"
#include "platform/RuntimeException.h"

namespace TransportManager
{
// Settings, presets and accounts nest a few levels; far more than any of them
// needs, and little enough stack for every recursive reader and writer.
constexpr int kMaxNestingDepth = 100;

// Raised when a value nests deeper than kMaxNestingDepth.
VELMORA_DECLARE_EXCEPTION(NestingTooDeepException);

// Counts one level of nesting for as long as it lives; raises
// NestingTooDeepException beyond kMaxNestingDepth.
class NestingGuard final
{
public:
    NestingGuard();
    ~NestingGuard();
    NestingGuard(const NestingGuard &) = delete;
    NestingGuard &operator=(const NestingGuard &) = delete;
};

// While one is alive on its thread, reading is lenient: a dictionary entry
// whose value cannot be read is left out, and noted here, instead of failing
// the whole reading. The settings store reads its file so, so that one broken
// value loses only itself.
class LenientReading final
{
public:
    LenientReading();
    ~LenientReading();
    LenientReading(const LenientReading &) = delete;
    LenientReading &operator=(const LenientReading &) = delete;

    // What was left out, one text each ("\"All_Presets\": <reason>").
    QStringList leftOut() const { return m_leftOut; }

    // The reading in force on this thread, or null.
    static LenientReading *current();
    void note(const QString &what) { m_leftOut.append(what); }

private:
    LenientReading *m_outer;
    QStringList m_leftOut;
};

using Decoder = std::function<TransportableItemPtr(const QDomNode &node)>;

// Makes elements named `elementName` (compared without regard to case) decode
// through `decoder`. Built-in names win; a second registration of a name
// replaces the first.
void RegisterDecoder(const QString &elementName, Decoder decoder);

// The value described by node, or null for a null node or an element name
// nobody knows (text and comment nodes included). node may be a whole
// document, the "TransportableItem" root or a bare value element; elements
// nobody knows in the root before its value are passed over. A document or
// root without a value raises NilObjectException. Errors get the location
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

// The text content of node: its text and CDATA children up to the first
// element, comments and processing instructions skipped, unescaped when node
// carries escaped="1". A null string when node has no child but comments.
QString FirstChildText(const QDomNode &node, bool *hasChild = nullptr);

// True for nodes that carry no content: comments and processing instructions.
bool IsIgnorable(const QDomNode &node);

// A text with every UTF-16 unit that XML 1.0 cannot carry (controls other than
// tab, LF and CR; U+FFFE, U+FFFF; lone surrogates) written as \uXXXX and each
// backslash doubled; NeedsEscape tells whether a text has such a unit.
// UnescapeText reverses it.
bool NeedsEscape(QStringView text);
QString EscapeText(QStringView text);
QString UnescapeText(QStringView text);
} // namespace TransportManager
