#pragma once

// An XML text as nested dictionaries read by element name (hosting-account
// answers, the hosted-site information file). A text element becomes a
// TransportableString under its name; an element whose first child is an
// element becomes a TransportableDictionary, under its name or, when the name
// is taken, under name1, name2 ... name999. Attributes are not read. Keys
// compare without regard to case and keep document order.
//
// Answers come from servers: a text nesting deeper than kMaxDepth elements is
// refused as malformed text is, and repeated names cost no more than others.

#include <memory>

#include <QDomDocument>
#include <QString>

#include "TransportableDictionary.h"

namespace XMLDictionary
{
using Dictionary = std::shared_ptr<TransportableDictionary>;

// Far deeper than any answer the program reads.
constexpr int kMaxDepth = 64;

// False for empty, malformed or too deeply nested text, leaving `dict` as it was.
bool LoadXML(const QString &xml, Dictionary &dict);
// A new dictionary of the document's root element, or null for a null document
// or one nesting deeper than kMaxDepth.
Dictionary LoadXML(const QDomDocument &document);
// Adds node to target; false, with target partly filled, when node nests
// deeper than kMaxDepth.
bool ParseNode(const QDomNode &node, TransportableDictionary &target);

// Reading helpers: the text or the nested dictionary under a key, or an empty
// text / null when the key holds something else or nothing.
QString Text(const TransportableDictionary &dict, const QString &key);
Dictionary Child(const TransportableDictionary &dict, const QString &key);
} // namespace XMLDictionary
