#include "HTTPCharset.h"

#include "platform/TextCompare.h"

namespace HTTPCharset
{
namespace
{
bool isOws(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Reads a quoted string that opens at `at`; leaves `at` after its closing
// quote (or at the end when it is missing).
QString readQuoted(QStringView text, qsizetype &at)
{
    QString value;
    ++at;
    while (at < text.size() && text[at] != u'"') {
        if (text[at] == u'\\' && at + 1 < text.size())
            ++at;
        value += text[at];
        ++at;
    }
    if (at < text.size())
        ++at;
    return value;
}
} // namespace

QString fromContentType(QStringView contentType)
{
    // The media type itself holds no ";"; parameters follow, one after each.
    qsizetype at = contentType.indexOf(u';');
    while (at >= 0 && at < contentType.size()) {
        ++at; // past ";"
        const qsizetype nameStart = at;
        while (at < contentType.size() && contentType[at] != u'=' && contentType[at] != u';')
            ++at;
        const QStringView name = contentType.mid(nameStart, at - nameStart).trimmed();
        if (at >= contentType.size() || contentType[at] == u';')
            continue;
        ++at; // past "="
        while (at < contentType.size() && isOws(contentType[at]))
            ++at;
        QString value;
        if (at < contentType.size() && contentType[at] == u'"') {
            value = readQuoted(contentType, at);
            while (at < contentType.size() && contentType[at] != u';')
                ++at;
        } else {
            const qsizetype valueStart = at;
            while (at < contentType.size() && contentType[at] != u';')
                ++at;
            value = contentType.mid(valueStart, at - valueStart).trimmed().toString();
        }
        if (TextCompare::equals(name, u"charset"))
            return value.trimmed();
    }
    return {};
}
} // namespace HTTPCharset
