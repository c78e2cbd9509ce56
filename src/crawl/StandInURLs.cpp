/*
 * Classifies URLs and cuts pieces out of them by plain text search for "://", "/", "?", "#" and
 * ".", without decoding or checking them; only ResolveRelativeURL() goes through QUrl. Larger
 * functions build on smaller ones: GetURLTypeID() feeds isFullURL(), which decides whether an
 * extension is sought in the path alone and whether a link is resolved at all. No function keeps
 * state, so the order of calls matters only where one result is fed to the next.
 */
#include "StandInURLs.h"

#include <QRegularExpression>
#include <QUrl>

namespace mURLs
{
namespace
{
bool startsCI(const QString &text, QLatin1String prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

QString afterScheme(const QString &url)
{
    const qsizetype at = url.indexOf(QLatin1String("://"));
    return at < 0 ? url : url.mid(at + 3);
}
} // namespace

// The first prefix that matches decides. Other text is 0 when a colon stands before the first "?",
// so "data:x" gives 0, while "page?t=1:2" gives 1, the type of http links too.
qint64 GetURLTypeID(const QString &url)
{
    static const struct {
        const char *prefix;
        qint64 type;
    } kTypes[] = {{"http:", 1}, {"https:", 1}, {"mailto:", 2}, {"javascript:", 3}, {"news:", 4}, {"gopher:", 5},
        {"ftp:", 6}, {"file:", 7}, {"fax:", 0}, {"tel:", 0}, {"skype:", 0}, {"sip:", 0}};
    for (const auto &entry : kTypes) {
        if (startsCI(url, QLatin1String(entry.prefix)))
            return entry.type;
    }
    const qsizetype q = url.indexOf(QLatin1Char('?'));
    return (q < 0 ? url : url.left(q)).contains(QLatin1Char(':')) ? 0 : 1;
}

bool isFullURL(const QString &url)
{
    // Types other than 1, such as mailto:, count as full, so ResolveRelativeURL() returns them
    // untouched.
    if (GetURLTypeID(url) != 1)
        return true;
    const qsizetype at = url.indexOf(QLatin1String("://"));
    return (at >= 0 && at < 10) || startsCI(url, QLatin1String("www."));
}

bool isSecureURL(const QString &url)
{
    return startsCI(url, QLatin1String("https://"));
}

QString StripAnchors(const QString &url)
{
    const qsizetype at = url.indexOf(QLatin1Char('#'));
    return at < 0 ? url : url.left(at);
}

QString StripAllVariables(const QString &url)
{
    const qsizetype at = url.indexOf(QLatin1Char('?'));
    return at < 0 ? url : url.left(at);
}

QString StripVariables(const QString &url, const QStringList &names)
{
    const qsizetype at = url.indexOf(QLatin1Char('?'));
    if (at < 0 || names.isEmpty())
        return url;
    QStringList kept;
    const QStringList pairs = url.mid(at + 1).split(QLatin1Char('&'));
    for (const QString &pair : pairs) {
        bool strip = false;
        for (const QString &name : names) {
            // The added "=" makes the whole name match: stripping "id" from "a?id=1&idx=2" leaves
            // "a?idx=2".
            if (pair.startsWith(name + QLatin1Char('='), Qt::CaseInsensitive))
                strip = true;
        }
        if (!strip && !pair.isEmpty())
            kept << pair;
    }
    return kept.isEmpty() ? url.left(at) : url.left(at) + QLatin1Char('?') + kept.join(QLatin1Char('&'));
}

QString StripURLPrefix(const QString &url)
{
    QString rest = afterScheme(url);
    if (startsCI(rest, QLatin1String("www.")))
        rest.remove(0, 4);
    return rest;
}

QString GetURLFileName(const QString &url)
{
    const QString bare = StripURLPrefix(url);
    if (bare.endsWith(QLatin1Char('/')))
        return {};
    const QString last = bare.mid(bare.lastIndexOf(QLatin1Char('/')) + 1);
    return startsCI(last, QLatin1String("www.")) ? QString() : last;
}

QString GetURLParentDir(const QString &url)
{
    const QString cut = StripAllVariables(url);
    const qsizetype last = cut.lastIndexOf(QLatin1Char('/'));
    if (last < 0)
        return {};
    const qsizetype before = cut.lastIndexOf(QLatin1Char('/'), last - 1);
    const QString dir = cut.mid(before + 1, last - before - 1);
    return dir.contains(QLatin1String("www."), Qt::CaseInsensitive) ? QString() : dir;
}

bool WorkingSite(qint64 code)
{
    return code == 0 || (code >= 200 && code <= 399);
}

QString GetBaseName(const QString &url)
{
    QString rest = afterScheme(url);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        rest.truncate(slash);
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    if (dot >= 0 && rest.left(dot).compare(QLatin1String("www"), Qt::CaseInsensitive) == 0)
        rest.remove(0, dot + 1);
    return rest;
}

QString GetURLPath(const QString &url, bool dropQuery)
{
    QString rest = afterScheme(url);
    if (dropQuery)
        rest = StripAllVariables(rest);
    rest = StripAnchors(rest);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    const QString tail = rest.mid(slash + 1);
    return tail.isEmpty() ? QString() : QLatin1Char('/') + tail;
}

QString GetCurrentDirectoryPath(const QString &url)
{
    const QString path = GetURLPath(url, false);
    if (path.isEmpty())
        return {};
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString AddWWWToURL(const QString &url)
{
    return url.contains(QLatin1String("://")) ? url : QStringLiteral("http://") + url;
}

QString GoToRoot(const QString &url)
{
    const qsizetype at = url.indexOf(QLatin1String("://"));
    if (at < 0 || at >= 10 || startsCI(url, QLatin1String("file://")))
        return {};
    const QString rest = StripAllVariables(url.mid(at + 3));
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    return url.left(at + 3) + (slash < 0 ? rest : rest.left(slash + 1));
}

QString GetFileExtension(const QString &url)
{
    QString path = isFullURL(url) ? GetURLPath(url, false) : url;
    if (path.endsWith(QLatin1Char('/')))
        return {};
    QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype q = name.indexOf(QLatin1Char('?'));
    if (q >= 0)
        name.truncate(q);
    // The last character is left out of the search, so the dot that ends "page." starts no
    // extension.
    const qsizetype dot = name.left(name.size() - 1).lastIndexOf(QLatin1Char('.'));
    if (name.isEmpty() || dot < 0)
        return {};
    return name.mid(dot);
}

bool IsSameURL(const QString &first, const QString &second)
{
    auto strip = [](QString text) {
        if (startsCI(text, QLatin1String("http://")))
            text.remove(0, 7);
        return text;
    };
    return strip(first).compare(strip(second), Qt::CaseInsensitive) == 0;
}

QString ResolveRelativeURL(const QString &link, const QString &base)
{
    if (isFullURL(link))
        return link;
    // The base loses its query first because QUrl passes it on to a link that has neither path nor
    // query, such as "#top".
    return QUrl(StripAllVariables(base)).resolved(QUrl(link)).toString();
}
} // namespace mURLs
