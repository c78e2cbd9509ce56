// FileCommands.GuessHTMLFileEncoding: the page's own http-equiv Content-Type
// meta tag decides; the first such tag ends the search, even when the charset
// it names is unknown. One pass over the text, no backtracking.

#include "FileCommands.h"

#include <QHash>
#include <QRegularExpression>

#include "Encodings.h"
#include "platform/TextCompare.h"

namespace
{
// The attributes of one tag, keyed by folded name: tabs and line ends count as
// blanks and blanks around every "=" are dropped first, values in quotes or
// up to the next blank.
QHash<QString, QString> parseTag(const QString &tagText)
{
    static const QRegularExpression blanks(QStringLiteral("[\\t\\r\\n]"));
    static const QRegularExpression aroundEquals(QStringLiteral(" *= *"));
    QString tag = tagText;
    tag.replace(blanks, QStringLiteral(" "));
    tag.replace(aroundEquals, QStringLiteral("="));
    if (tag.startsWith(u'<'))
        tag.remove(0, 1);
    if (tag.endsWith(u'>'))
        tag.chop(1);

    QHash<QString, QString> attributes;
    qsizetype i = tag.indexOf(u' '); // skip the tag name
    const qsizetype n = tag.size();
    while (i >= 0 && i < n) {
        while (i < n && tag[i] == u' ')
            ++i;
        const qsizetype nameStart = i;
        while (i < n && tag[i] != u' ' && tag[i] != u'=')
            ++i;
        const QString name = tag.mid(nameStart, i - nameStart);
        QString value;
        if (i < n && tag[i] == u'=') {
            ++i;
            if (i < n && (tag[i] == u'"' || tag[i] == u'\'')) {
                const QChar quote = tag[i];
                const qsizetype close = tag.indexOf(quote, i + 1);
                const qsizetype end = close < 0 ? n : close;
                value = tag.mid(i + 1, end - i - 1);
                i = end + 1;
            } else {
                const qsizetype valueStart = i;
                while (i < n && tag[i] != u' ')
                    ++i;
                value = tag.mid(valueStart, i - valueStart);
            }
        }
        if (!name.isEmpty() && name != u"/")
            attributes.insert(TextCompare::foldKey(name), value);
    }
    return attributes;
}
} // namespace

namespace FileCommands
{
QByteArray GuessHTMLFileEncoding(const QByteArray &html, const QByteArray &defaultEncoding)
{
    const QByteArray fallback = defaultEncoding.isEmpty() ? Encodings::SystemDefault() : defaultEncoding;
    static const QRegularExpression metaTag(QStringLiteral("<meta[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    // Latin-1 keeps every byte at its place; charset names are ASCII.
    const QString text = QString::fromLatin1(html);
    QRegularExpressionMatchIterator it = metaTag.globalMatch(text);
    while (it.hasNext()) {
        const QHash<QString, QString> attributes = parseTag(it.next().captured(0));
        if (!TextCompare::equals(attributes.value(QStringLiteral("http-equiv")), u"Content-Type"))
            continue;
        const QString charset = attributes.value(QStringLiteral("content")).section(u'=', 1, 1);
        const QByteArray known = Encodings::GetInternetTextEncoding(charset.toLatin1());
        return known.isEmpty() ? fallback : known;
    }
    return fallback;
}
} // namespace FileCommands
