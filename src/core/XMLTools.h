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

// Counts the attributes of each start tag of a text that comes in pieces,
// meant to see each piece before an XML reader does; markup inside comments,
// CDATA sections and processing instructions is not counted. Linear in the
// text, whatever the cut between pieces.
class AttributeCounter final
{
public:
    explicit AttributeCounter(int limit = kMaxAttributesPerElement) : m_limit(limit) { }
    // False once a start tag has carried more than the limit.
    bool feed(QStringView piece);

private:
    enum class State { Text, Opened, Tag, Quoted, Skipping };
    void decide();
    void take(QChar c);

    int m_limit;
    State m_state = State::Text;
    QString m_opening; // what followed "<" while it is not yet known what it opens
    QStringView m_close; // the end of the construct being skipped
    QString m_tail; // the last characters seen while skipping
    char16_t m_quote = 0;
    int m_attributes = 0;
    bool m_over = false;
};

// False when a start tag of text carries more than `limit` attributes
// (AttributeCounter on the whole text).
bool AttributesWithinLimit(QStringView text, int limit = kMaxAttributesPerElement);

// Parses text into document after checking, with AttributesWithinLimit too,, without recursion, that it is
// well-formed and nests no deeper than maxDepth elements: the DOM is built and
// torn down recursively, so a deeper document would exhaust the stack. False
// with a message in error (line and column included) otherwise.
bool ParseDocument(const QString &text, int maxDepth, QDomDocument &document, QString *error = nullptr);
} // namespace XMLTools
