/*
 * Escapes text for XML and parses XML under limits. ParseDocument goes through the text in three
 * passes, each guarding the next: AttributeCounter bounds the attributes per tag, a stream reader
 * checks nesting and form without recursion, and only then is the DOM built. AttributeCounter is a
 * state machine fed one character at a time; its state lives in members, so a tag or comment may
 * be cut anywhere between two calls of feed.
 */
#include "XMLTools.h"

#include <QDomDocument>
#include <QXmlStreamReader>

namespace XMLTools
{
QString ConvertSpecialCharacters(const QString &text)
{
    QString result;
    // An eighth more than the input leaves room for some entities, 900 characters for 800; the
    // string still grows if that is too little.
    result.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            result += QStringLiteral("&amp;");
            break;
        case u'<':
            result += QStringLiteral("&lt;");
            break;
        case u'>':
            result += QStringLiteral("&gt;");
            break;
        case u'"':
            result += QStringLiteral("&quot;");
            break;
        case u'\'':
            result += QStringLiteral("&apos;");
            break;
        default:
            result += c;
        }
    }
    return result;
}

bool AttributeCounter::feed(QStringView piece)
{
    // Once the limit is passed m_over stays set, so later pieces are not scanned and feed goes on
    // returning false.
    for (qsizetype i = 0; i < piece.size() && !m_over; ++i)
        take(piece[i]);
    return !m_over;
}

void AttributeCounter::take(QChar c)
{
    switch (m_state) {
    case State::Text:
        if (c == u'<') {
            m_state = State::Opened;
            m_opening.clear();
        }
        return;
    case State::Opened:
        m_opening += c;
        decide();
        return;
    case State::Skipping:
        m_tail += c;
        // Keeps a sliding window as long as the closing mark. For "--->" the window goes from
        // "---" to "-->" and matches, where restarting the comparison after a mismatch could miss
        // the end.
        if (m_tail.size() > m_close.size())
            m_tail.remove(0, 1);
        if (m_tail == m_close)
            m_state = State::Text;
        return;
    case State::Quoted:
        // Only the quote that opened the value closes it, so "=", ">" and the other quote inside a
        // value have no effect.
        if (c == m_quote)
            m_state = State::Tag;
        return;
    case State::Tag:
        if (c == u'"' || c == u'\'') {
            m_quote = c.unicode();
            m_state = State::Quoted;
        } else if (c == u'=') {
            // Each "=" outside quotes stands for one attribute. With a limit of 64 the 65th sets
            // m_over.
            m_over = ++m_attributes > m_limit;
        } else if (c == u'>') {
            m_state = State::Text;
        } else if (c == u'<') {
            m_state = State::Opened;
            m_opening.clear();
        }
        return;
    }
}

// What the characters after a "<" open, once they tell: a comment, a CDATA
// section or a processing instruction is skipped to its end, any other "<!"
// is read on as text, and anything else is a tag.
void AttributeCounter::decide()
{
    static constexpr QStringView kComment = u"!--";
    static constexpr QStringView kCData = u"![CDATA[";
    const auto skipTo = [this](QStringView close) {
        m_state = State::Skipping;
        m_close = close;
        m_tail.clear();
    };
    if (m_opening.startsWith(u'?')) {
        skipTo(u"?>");
        return;
    }
    if (m_opening == kComment) {
        skipTo(u"-->");
        return;
    }
    if (m_opening == kCData) {
        skipTo(u"]]>");
        return;
    }
    // The characters so far, such as "!-" or "![CD", may still become a comment or a CDATA
    // section, so the decision waits for the next one.
    if (kComment.startsWith(m_opening) || kCData.startsWith(m_opening))
        return;
    // A copy is needed because take clears m_opening when it meets a "<", while the loops below
    // are still reading these characters.
    const QString opening = m_opening;
    if (opening.startsWith(u'!')) {
        m_state = State::Text;
        // The characters after "!" are replayed as text, so that a "<" among them still opens a
        // new construct.
        for (qsizetype i = 1; i < opening.size() && !m_over; ++i)
            take(opening[i]);
        return;
    }
    m_state = State::Tag;
    // The count starts anew for each tag. The character already held is then replayed in the Tag
    // state, so that a ">" in "<>" closes the tag.
    m_attributes = 0;
    for (const QChar c : opening) {
        if (m_over)
            break;
        take(c);
    }
}

bool AttributesWithinLimit(QStringView text, int limit)
{
    AttributeCounter counter(limit);
    return counter.feed(text);
}

bool ParseDocument(const QString &text, int maxDepth, QDomDocument &document, QString *error)
{
    // Must come before the stream reader, whose cost per element this limit bounds.
    if (!AttributesWithinLimit(text)) {
        if (error)
            *error = QStringLiteral("an element has more than %1 attributes").arg(kMaxAttributesPerElement);
        return false;
    }
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // The depth rises only for a start element, because && skips the increment for other
        // tokens. With maxDepth 2, a third open element is refused.
        if (token == QXmlStreamReader::StartElement && ++depth > maxDepth) {
            if (error)
                *error = QStringLiteral("elements nest more than %1 levels deep at line %2")
                             .arg(maxDepth)
                             .arg(reader.lineNumber());
            return false;
        }
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    // A reader error also makes atEnd true, so malformed text ends the loop and is told apart
    // here.
    if (reader.hasError()) {
        if (error)
            *error = QStringLiteral("not well-formed XML at line %1, column %2: %3")
                         .arg(reader.lineNumber())
                         .arg(reader.columnNumber())
                         .arg(reader.errorString());
        return false;
    }
    QString message;
    int line = 0;
    int column = 0;
    // The first step to touch document; a refusal by the earlier checks leaves it as it was.
    if (!document.setContent(text, &message, &line, &column)) {
        if (error)
            *error = QStringLiteral("not well-formed XML at line %1, column %2: %3").arg(line).arg(column).arg(message);
        return false;
    }
    return true;
}
} // namespace XMLTools
