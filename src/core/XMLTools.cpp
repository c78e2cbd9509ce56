#include "XMLTools.h"

#include <QDomDocument>
#include <QXmlStreamReader>

namespace XMLTools
{
QString ConvertSpecialCharacters(const QString &text)
{
    QString result;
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

bool AttributesWithinLimit(QStringView text, int limit)
{
    const qsizetype size = text.size();
    // Skips a construct whose inside is no markup; false when it is not closed.
    const auto skip = [&text](qsizetype &i, QStringView open, QStringView close) {
        if (!text.sliced(i).startsWith(open))
            return false;
        const qsizetype end = text.indexOf(close, i + open.size());
        i = end < 0 ? text.size() : end + close.size();
        return true;
    };
    for (qsizetype i = 0; i < size;) {
        if (text[i] != u'<') {
            ++i;
            continue;
        }
        if (skip(i, u"<!--", u"-->") || skip(i, u"<![CDATA[", u"]]>") || skip(i, u"<?", u"?>"))
            continue;
        if (text.sliced(i).startsWith(u"<!")) {
            i += 2; // a declaration: what follows is read as text
            continue;
        }
        int attributes = 0;
        char16_t quote = 0;
        for (++i; i < size; ++i) {
            const char16_t c = text[i].unicode();
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'=') {
                if (++attributes > limit)
                    return false;
            } else if (c == u'>' || c == u'<') {
                break;
            }
        }
    }
    return true;
}

bool ParseDocument(const QString &text, int maxDepth, QDomDocument &document, QString *error)
{
    if (!AttributesWithinLimit(text)) {
        if (error)
            *error = QStringLiteral("an element has more than %1 attributes").arg(kMaxAttributesPerElement);
        return false;
    }
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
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
    if (!document.setContent(text, &message, &line, &column)) {
        if (error)
            *error = QStringLiteral("not well-formed XML at line %1, column %2: %3").arg(line).arg(column).arg(message);
        return false;
    }
    return true;
}
} // namespace XMLTools
