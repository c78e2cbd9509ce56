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

// Parses text into document after checking, without recursion, that it is
// well-formed and nests no deeper than maxDepth elements: the DOM is built and
// torn down recursively, so a deeper document would exhaust the stack. False
// with a message in error (line and column included) otherwise.
bool ParseDocument(const QString &text, int maxDepth, QDomDocument &document, QString *error = nullptr);
} // namespace XMLTools
