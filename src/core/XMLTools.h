#pragma once

// Escaping of text for XML content and attribute values, and parsing of XML
// from outside with a bound on its nesting.

#include <QString>

class QDomDocument;

namespace XMLTools
{
// "&", "<", ">", the double quotation mark and "'" as entities; entities
// already in the text are escaped again ("&lt;" becomes "&amp;lt;").
QString ConvertSpecialCharacters(const QString &text);

// Far more attributes than any element the program reads carries (sitemaps
// declare a few namespaces). Qt's XML reader compares each attribute with
// every earlier one of its element, so an element with many thousands would
// take minutes.
constexpr int kMaxAttributesPerElement = 64;

// False when a start tag of text carries more than `limit` attributes. A
// linear scan of the text, meant to run before an XML reader sees it; markup
// inside comments, CDATA sections and processing instructions is not counted.
bool AttributesWithinLimit(QStringView text, int limit = kMaxAttributesPerElement);

// Parses text into document after checking, with AttributesWithinLimit too,, without recursion, that it is
// well-formed and nests no deeper than maxDepth elements: the DOM is built and
// torn down recursively, so a deeper document would exhaust the stack. False
// with a message in error (line and column included) otherwise.
bool ParseDocument(const QString &text, int maxDepth, QDomDocument &document, QString *error = nullptr);
} // namespace XMLTools
