#pragma once

// Escaping of text for XML content and attribute values.

#include <QString>

namespace XMLTools
{
// "&", "<", ">", the double quotation mark and "'" as entities; entities
// already in the text are escaped again ("&lt;" becomes "&amp;lt;").
QString ConvertSpecialCharacters(const QString &text);
} // namespace XMLTools
