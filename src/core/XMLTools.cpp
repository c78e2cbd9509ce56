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

bool ParseDocument(const QString &text, int maxDepth, QDomDocument &document, QString *error)
{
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
