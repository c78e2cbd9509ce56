// FileCommands.GuessHTMLFileEncoding: the page's own http-equiv Content-Type
// meta tag decides; the first such tag ends the search, even when the charset
// it names is unknown. One pass over the text, no backtracking.

#include "FileCommands.h"

#include <QHash>
#include <QByteArrayView>

#include "Encodings.h"
#include "platform/TextCompare.h"

namespace
{
// Tabs and line ends, which count as blanks.
bool isBlank(QChar c)
{
    return c == u'\t' || c == u'\r' || c == u'\n';
}

// The first "<meta" from `from`, in any letter case; -1 when there is none.
qsizetype findMeta(const QByteArray &html, qsizetype from)
{
    for (qsizetype at = html.indexOf('<', from); at >= 0; at = html.indexOf('<', at + 1)) {
        if (at + 5 <= html.size() && (html[at + 1] | 0x20) == 'm' &&
            QByteArrayView(html).sliced(at + 1, 4).compare("meta", Qt::CaseInsensitive) == 0)
            return at;
    }
    return -1;
}

// Whether the tag's bytes hold "http-equiv" in any letter case. Only ASCII
// letters fold to ASCII letters, so a tag without it has no such attribute
// and need not be taken apart (most pages' only meta tag names a charset).
bool mentionsHttpEquiv(QByteArrayView tag)
{
    constexpr QByteArrayView kName = "http-equiv";
    for (qsizetype at = 0; at + kName.size() <= tag.size(); ++at) {
        if ((tag[at] | 0x20) == 'h' && tag.sliced(at, kName.size()).compare(kName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The attributes of one tag, keyed by folded name: tabs and line ends count as
// blanks and blanks around every "=" are dropped first, values in quotes or
// up to the next blank.
QHash<QString, QString> parseTag(const QString &tagText)
{
    QString tag;
    tag.reserve(tagText.size());
    for (qsizetype i = 0; i < tagText.size(); ++i) {
        const QChar c = tagText[i];
        if (c == u'=') {
            while (tag.endsWith(u' '))
                tag.chop(1);
            tag += c;
            while (i + 1 < tagText.size() && (tagText[i + 1] == u' ' || isBlank(tagText[i + 1])))
                ++i;
        } else {
            tag += isBlank(c) ? QChar(u' ') : c;
        }
    }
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
    // Each "<meta" up to the next ">", the tags taken one after another. A
    // plain scan of the bytes: this runs on every page a scan fetches.
    for (qsizetype start = findMeta(html, 0); start >= 0;) {
        const qsizetype end = html.indexOf('>', start + 5);
        if (end < 0)
            break;
        const QByteArrayView tag = QByteArrayView(html).sliced(start, end - start + 1);
        start = findMeta(html, end + 1);
        if (!mentionsHttpEquiv(tag))
            continue;
        // Latin-1 keeps every byte at its place; charset names are ASCII.
        const QHash<QString, QString> attributes = parseTag(QString::fromLatin1(tag));
        if (!TextCompare::equals(attributes.value(QStringLiteral("http-equiv")), u"Content-Type"))
            continue;
        const QString charset = attributes.value(QStringLiteral("content")).section(u'=', 1, 1);
        const QByteArray known = Encodings::GetInternetTextEncoding(charset.toLatin1());
        return known.isEmpty() ? fallback : known;
    }
    return fallback;
}
} // namespace FileCommands
