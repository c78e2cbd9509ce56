#include "mURLs.h"

#include <QMutex>
#include <QMutexLocker>

#include "platform/TextCompare.h"

namespace mURLs
{
namespace
{
// Guards s_varsToStrip, and is held just long enough to copy or assign the list.
QMutex s_varsMutex;
QStringList s_varsToStrip;

bool startsWith(QStringView text, QStringView prefix)
{
    if (text.size() < prefix.size())
        return false;
    // ASCII against ASCII folds as Qt folds; anything else goes to Qt, whose
    // folding maps some other letters onto ASCII ones.
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        char16_t t = text[i].unicode();
        char16_t p = prefix[i].unicode();
        // The Kelvin sign U+212A, for one, folds to "k", so a plain mismatch would be the wrong
        // answer here. Qt compares from the start again, which is harmless as the characters
        // before matched.
        if (t >= 128 || p >= 128)
            return text.startsWith(prefix, Qt::CaseInsensitive);
        if (t >= u'A' && t <= u'Z')
            t += u'a' - u'A';
        if (p >= u'A' && p <= u'Z')
            p += u'a' - u'A';
        if (t != p)
            return false;
    }
    return true;
}

qsizetype indexOf(QStringView text, QStringView what, qsizetype from = 0)
{
    return text.indexOf(what, from, Qt::CaseInsensitive);
}

// The text after the first "://", or the whole text when there is none.
QStringView afterScheme(QStringView url)
{
    const qsizetype at = url.indexOf(u"://");
    return at < 0 ? url : url.mid(at + 3);
}

QStringView lastSegment(QStringView text)
{
    // Without a "/" lastIndexOf gives -1, so the cut starts at 0 and the whole text is the
    // segment.
    return text.mid(text.lastIndexOf(u'/') + 1);
}

QString removeLeadingWWW(QStringView text)
{
    return (startsWith(text, u"www.") ? text.mid(4) : text).toString();
}

// The five components of RFC 3986 appendix B. A component that is absent is
// told apart from an empty one, as section 5.3 needs.
struct UrlParts {
    // The views point into the text given to splitUrl and are valid only as long as that text
    // lives unchanged.
    QStringView scheme;
    QStringView authority;
    QStringView path;
    QStringView query;
    QStringView fragment;
    bool hasScheme = false;
    bool hasAuthority = false;
    bool hasQuery = false;
    bool hasFragment = false;
};

// The delimiters of RFC 3986 appendix B, as a bit set over ASCII.
enum Delimiter : unsigned { kColon = 1, kSlash = 2, kQuery = 4, kHash = 8 };

unsigned delimiterOf(QChar c)
{
    switch (c.unicode()) {
    case u':':
        return kColon;
    case u'/':
        return kSlash;
    case u'?':
        return kQuery;
    case u'#':
        return kHash;
    default:
        return 0;
    }
}

// Index of the first delimiter of the set in text from `from`, or the text's size.
qsizetype findFirstOf(QStringView text, unsigned delimiters, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (delimiterOf(text[i]) & delimiters)
            return i;
    }
    return text.size();
}

UrlParts splitUrl(QStringView url, bool withScheme)
{
    UrlParts parts;
    qsizetype at = 0;
    if (withScheme) {
        // The search stops at the first delimiter of any kind, so in "/a:b" it stops at the "/"
        // and the later colon starts no scheme. A colon at index 0 has no name before it and is
        // refused too.
        const qsizetype colon = findFirstOf(url, kColon | kSlash | kQuery | kHash, 0);
        if (colon > 0 && colon < url.size() && url[colon] == u':') {
            parts.scheme = url.left(colon);
            parts.hasScheme = true;
            at = colon + 1;
        }
    }
    if (url.mid(at).startsWith(u"//")) {
        const qsizetype end = findFirstOf(url, kSlash | kQuery | kHash, at + 2);
        parts.authority = url.mid(at + 2, end - at - 2);
        parts.hasAuthority = true;
        at = end;
    }
    const qsizetype pathEnd = findFirstOf(url, kQuery | kHash, at);
    parts.path = url.mid(at, pathEnd - at);
    at = pathEnd;
    if (at < url.size() && url[at] == u'?') {
        const qsizetype end = findFirstOf(url, kHash, at + 1);
        parts.query = url.mid(at + 1, end - at - 1);
        parts.hasQuery = true;
        at = end;
    }
    // Both the path and the query end at a "#" or at the end of the text, so what is left here
    // begins with "#".
    if (at < url.size()) {
        parts.fragment = url.mid(at + 1);
        parts.hasFragment = true;
    }
    return parts;
}

// scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":" (RFC 3986 3.1)
bool hasValidScheme(QStringView link)
{
    // isLetter also accepts letters outside ASCII, hence the limit to codes below 128.
    if (link.isEmpty() || !(link[0].isLetter() && link[0].unicode() < 128))
        return false;
    // The first character that a scheme can't hold decides: "a/b:c" fails at the "/". A host with
    // a port such as "localhost:8080/x" passes, since its host reads as a scheme.
    for (qsizetype i = 1; i < link.size(); ++i) {
        const char16_t c = link[i].unicode();
        if (c == u':')
            return true;
        const bool ok = (c < 128 && QChar(c).isLetterOrNumber()) || c == u'+' || c == u'-' || c == u'.';
        if (!ok)
            return false;
    }
    return false;
}

// True when some segment of the path begins with ".".
bool hasDotSegment(QStringView path)
{
    // Wider than "." and "..": a name like ".htaccess" is reported as well. That costs one pass of
    // removeDotSegments, which copies such names unchanged.
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path[i] == u'.' && (i == 0 || path[i - 1] == u'/'))
            return true;
    }
    return false;
}

bool isEncodedDot(QStringView text, qsizetype at)
{
    return at + 2 < text.size() && text[at] == u'%' && text[at + 1] == u'2' &&
        (text[at + 2] == u'e' || text[at + 2] == u'E');
}

// The path with every "%2e" made ".", so that its dot segments show; an
// unreserved character means the same escaped or not (RFC 3986 6.2.2.2).
QString decodeDots(QStringView path)
{
    QString out;
    out.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        // Each match takes three characters, two here and one by the loop. The output isn't read
        // again, so "%252e" stays as it is.
        if (isEncodedDot(path, i)) {
            out += u'.';
            i += 2;
        } else {
            out += path[i];
        }
    }
    return out;
}

bool hasEncodedDot(QStringView path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (isEncodedDot(path, i))
            return true;
    }
    return false;
}

// The authority and what follows it, of an http, https or "www." address;
// the scheme's length (with "://") in schemeLength. False for other text.
bool webAddressParts(QStringView url, qsizetype &schemeLength)
{
    if (startsWith(url, u"http://"))
        schemeLength = 7;
    else if (startsWith(url, u"https://"))
        schemeLength = 8;
    else if (startsWith(url, u"www."))
        schemeLength = 0;
    else
        return false;
    return true;
}

// An empty path is "/" (RFC 3986 6.2.3): "http://host" and "http://host/"
// are one address, as are "http://host?q" and "http://host/?q".
QString withRootPath(const QString &url)
{
    qsizetype schemeLength = 0;
    if (!webAddressParts(url, schemeLength) || schemeLength == 0)
        return url;
    const QStringView rest = QStringView(url).mid(schemeLength);
    const qsizetype pathStart = findFirstOf(rest, kSlash | kQuery | kHash, 0);
    // pathStart 0 means that no host follows the scheme, so there is nothing to give a root to.
    if (pathStart == 0 || (pathStart < rest.size() && rest[pathStart] == u'/'))
        return url;
    return url.left(schemeLength + pathStart) + u'/' + rest.mid(pathStart);
}

// RFC 3986 5.2.4, one pass over the input.
QString removeDotSegments(QStringView input)
{
    if (!hasDotSegment(input))
        return input.toString();
    QString output;
    output.reserve(input.size());
    // Drops the last segment with its leading "/": "/a/b" becomes "/a". On an empty output it does
    // nothing, so surplus "../" stop at the root.
    auto popSegment = [&output] {
        const qsizetype slash = output.lastIndexOf(u'/');
        output.truncate(slash < 0 ? 0 : slash);
    };
    qsizetype i = 0;
    while (i < input.size()) {
        const QStringView rest = input.mid(i);
        // These two prefixes occur only before the first ordinary segment; after one has been
        // copied, `i` stands on a "/" or at the end.
        if (rest.startsWith(u"../")) {
            i += 3;
        } else if (rest.startsWith(u"./")) {
            i += 2;
        } else if (rest.startsWith(u"/./")) {
            i += 2; // leaves the "/" for the next step
        } else if (rest == u"/.") {
            output += u'/';
            i = input.size();
        } else if (rest.startsWith(u"/../")) {
            popSegment();
            // Leaves the last "/" of "/../" to begin the next segment. In "/a/b/../c" the output
            // grows to "/a/b", is cut to "/a", and then takes "/c" to become "/a/c".
            i += 3;
        } else if (rest == u"/..") {
            popSegment();
            output += u'/';
            i = input.size();
        } else if (rest == u"." || rest == u"..") {
            i = input.size();
        } else {
            // The search starts behind the current character, so a leading "/" is copied with its
            // segment and `i` moves on in every round.
            const qsizetype next = input.indexOf(u'/', i + 1);
            const qsizetype end = next < 0 ? input.size() : next;
            output += input.mid(i, end - i);
            i = end;
        }
    }
    return output;
}

// Appends `head` followed by `tail` with dot segments removed. `head` is empty
// or ends with "/", so `tail` begins a segment and the two can be tested apart.
void appendPath(QString &out, QStringView head, QStringView tail)
{
    if (hasDotSegment(head) || hasDotSegment(tail)) {
        // The two are joined first because ".." in the tail removes segments of the head: "/a/b/"
        // and "../c" give "/a/c". The work is done on a separate string, so it can't eat into the
        // scheme and host already in `out`.
        out += removeDotSegments(QString(head + tail));
        return;
    }
    out += head;
    out += tail;
}

// The directory of the base path that a relative path is merged into (RFC 3986 5.2.3).
QStringView mergeHead(const UrlParts &base)
{
    if (base.hasAuthority && base.path.isEmpty())
        return u"/";
    return base.path.left(base.path.lastIndexOf(u'/') + 1);
}

bool isVariableValueChar(QChar c)
{
    // "&" and "#" are not in the set, so the removal of a value stops before the next variable or
    // the fragment.
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'.' || u == u'+' ||
        u == u'_' || u == u'-' || u == u'%' || u == u':' || u == u'/';
}

// Length of "name=" when one of the names, followed by "=", starts at `at`.
qsizetype matchVariableName(QStringView text, qsizetype at, const QStringList &names)
{
    for (const QString &name : names) {
        if (name.isEmpty())
            continue;
        const qsizetype end = at + name.size();
        // The "=" must follow the name directly, so "sid" doesn't match "sidx=1". The bounds check
        // comes first because text[end] is read next.
        if (end < text.size() && text[end] == u'=' && text.mid(at, name.size()).compare(name, Qt::CaseInsensitive) == 0)
            return name.size() + 1;
    }
    return 0;
}
} // namespace

QStringList ourVarsToStrip()
{
    // The caller gets its own list; a later setOurVarsToStrip doesn't change it, so one copy can
    // serve a whole run over many links.
    QMutexLocker lock(&s_varsMutex);
    return s_varsToStrip;
}

void setOurVarsToStrip(const QStringList &names)
{
    QMutexLocker lock(&s_varsMutex);
    s_varsToStrip = names;
}

QString ResolveRelativeURL(const QString &link, const QString &base)
{
    // A link with a scheme is absolute. "www." links are taken as addresses
    // without their scheme, as people write them.
    if (hasValidScheme(link) || startsWith(link, u"www."))
        return RemoveDotSegments(link);
    // Decodes the path and starts again with the rewritten link. The second call finds no "%2e"
    // left in the path, so it goes no deeper.
    if (hasEncodedDot(link)) {
        // Only the path may hold the dots that climb out of a folder.
        const UrlParts r = splitUrl(link, false);
        if (hasEncodedDot(r.path)) {
            // r.path is a view into link, so the distance between the two pointers is the path's
            // offset. Query and fragment are put back with their "%2e" untouched.
            const qsizetype pathStart = r.path.data() - link.constData();
            return ResolveRelativeURL(
                link.left(pathStart) + decodeDots(r.path) + link.mid(pathStart + r.path.size()), base);
        }
    }

    const UrlParts b = splitUrl(base, true);
    const UrlParts r = splitUrl(link, false);
    // RFC 3986 5.2.2 for a reference without a scheme, written straight into
    // one string: this runs for every link of every page.
    QString result;
    result.reserve(base.size() + link.size() + 4);
    if (b.hasScheme)
        result += b.scheme + u':';
    QStringView query = r.query;
    bool hasQuery = r.hasQuery;
    // A link such as "//host/x" takes only the scheme from the base.
    if (r.hasAuthority) {
        result += u"//" + r.authority;
        appendPath(result, {}, r.path);
    } else {
        if (b.hasAuthority)
            result += u"//" + b.authority;
        if (r.path.isEmpty()) {
            result += b.path;
            if (!r.hasQuery) {
                query = b.query;
                hasQuery = b.hasQuery;
            }
        } else if (r.path.startsWith(u'/')) {
            appendPath(result, {}, r.path);
        } else {
            appendPath(result, mergeHead(b), r.path);
        }
    }
    if (hasQuery)
        result += u'?' + query;
    if (r.hasFragment)
        result += u'#' + r.fragment;
    return result;
}

qint64 GetURLTypeID(const QString &url)
{
    struct Prefix {
        QStringView text;
        qint64 type;
    };
    static constexpr Prefix prefixes[] = {
        {u"http:", kWebLink},
        {u"https:", kWebLink},
        {u"mailto:", kMailto},
        {u"javascript:", kJavascript},
        {u"news:", kNews},
        {u"gopher:", kGopher},
        {u"ftp:", kFtp},
        {u"file:", kFile},
        {u"fax:", kOtherScheme},
        {u"tel:", kOtherScheme},
        {u"skype:", kOtherScheme},
        {u"sip:", kOtherScheme},
    };
    // The first match wins, and the prefixes are compared without regard to case.
    for (const Prefix &p : prefixes) {
        if (startsWith(url, p.text))
            return p.type;
    }
    // A colon behind the "?" is part of a value, so "page?t=1:2" is a web link while "data:x" has
    // another scheme.
    const qsizetype query = url.indexOf(u'?');
    const QStringView beforeQuery = query < 0 ? QStringView(url) : QStringView(url).left(query);
    return beforeQuery.contains(u':') ? kOtherScheme : kWebLink;
}

bool isFullURL(const QString &url)
{
    if (GetURLTypeID(url) != kWebLink)
        return true;
    return QStringView(url).left(10).contains(u"://") || startsWith(url, u"www.");
}

QString GoUpDirectory(const QString &url, bool keepHost)
{
    const qsizetype query = url.indexOf(u'?');
    if (query >= 0 && QStringView(url).left(query).endsWith(u"://"))
        return url;
    const QStringView chopped = QStringView(url).chopped(url.isEmpty() ? 0 : 1);
    const QString result = chopped.left(chopped.lastIndexOf(u'/') + 1).toString();
    if (keepHost && result.endsWith(u"://"))
        return url;
    return result;
}

QString GoToRoot(const QString &url)
{
    if (!IsRemoteAddress(url))
        return {};
    const QString stripped = StripAllVariables(url);
    const qsizetype scheme = stripped.indexOf(u"://");
    const qsizetype hostStart = scheme < 0 ? 0 : scheme + 3;
    const qsizetype slash = stripped.indexOf(u'/', hostStart);
    return slash < 0 ? stripped + u'/' : stripped.left(slash + 1);
}

QString ReplaceWholeBase(const QString &url)
{
    const qsizetype scheme = url.indexOf(u"://");
    return scheme < 0 ? QString() : url.left(scheme + 3);
}

QString GetCurrentDirectoryName(const QString &text)
{
    // The result is the text behind the last "/", a query included; GetFileExtension cuts that off
    // itself.
    if (text.endsWith(u'/'))
        return {};
    return lastSegment(text).toString();
}

bool IsRemoteAddress(const QString &url)
{
    return (QStringView(url).left(10).contains(u"://") || startsWith(url, u"www.")) && !startsWith(url, u"file://");
}

bool ProperURL(const QString &url)
{
    if (url.isEmpty())
        return false;
    // A file address passes even with spaces or without a dot; the test below applies to all other
    // types.
    if (GetURLTypeID(url) == kFile)
        return true;
    return url.contains(u'.') && !url.contains(u' ');
}

bool WorkingSite(qint64 resultCode)
{
    return resultCode == 0 || (resultCode >= 200 && resultCode <= 399);
}

QString GetURLPath(const QString &url, bool dropQuery)
{
    QStringView text = afterScheme(url);
    if (dropQuery) {
        const qsizetype query = text.indexOf(u'?');
        if (query >= 0)
            text = text.left(query);
    }
    const qsizetype anchor = text.indexOf(u'#');
    if (anchor >= 0)
        text = text.left(anchor);
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0 || slash + 1 >= text.size())
        return {};
    return u'/' + text.mid(slash + 1).toString();
}

QString GetBaseName(const QString &url)
{
    QStringView host = afterScheme(url);
    const qsizetype slash = host.indexOf(u'/');
    if (slash >= 0)
        host = host.left(slash);
    const qsizetype dot = host.indexOf(u'.');
    if (dot >= 0 && host.left(dot).compare(u"www", Qt::CaseInsensitive) == 0)
        host = host.mid(dot + 1);
    return host.toString();
}

QString AddWWWToURL(const QString &url)
{
    return url.contains(u"://") ? url : QString(u"http://" + url);
}

QString GetCurrentDirectoryPath(const QString &url)
{
    const QString path = GetURLPath(url, false);
    return path.left(path.lastIndexOf(u'/') + 1);
}

QString GetFileExtension(const QString &url)
{
    const QString path = isFullURL(url) ? GetURLPath(url, false) : url;
    QString name = GetCurrentDirectoryName(path);
    const qsizetype query = name.indexOf(u'?');
    if (query >= 0)
        name.truncate(query);
    if (name.size() < 2)
        return {};
    // The search begins at the last character but one, so a final dot starts no extension. The
    // size check above keeps this start from going negative, which Qt would count from the end.
    // The result includes the dot: "a.tar.gz" gives ".gz".
    const qsizetype dot = name.lastIndexOf(u'.', name.size() - 2);
    if (dot < 0)
        return {};
    return name.mid(dot);
}

QString StripURLPrefix(const QString &url)
{
    return bareURL(url).toString();
}

QStringView bareURL(QStringView url)
{
    const QStringView text = afterScheme(url);
    // The result shares the caller's text; StripURLPrefix is the form to use when it must outlive
    // that.
    return startsWith(text, u"www.") ? text.mid(4) : text;
}

QString GetURLParentDir(const QString &url)
{
    const QString path = StripAllVariables(url);
    const qsizetype last = path.lastIndexOf(u'/');
    if (last < 0)
        return {};
    const qsizetype before = last == 0 ? -1 : path.lastIndexOf(u'/', last - 1);
    const QString parent = path.mid(before + 1, last - before - 1);
    return indexOf(parent, u"www.") >= 0 ? QString() : parent;
}

QString StripAnchors(const QString &url)
{
    const qsizetype anchor = url.indexOf(u'#');
    return anchor < 0 ? url : url.left(anchor);
}

QString StripVariables(const QString &url, const QStringList &names)
{
    const qsizetype query = url.indexOf(u'?');
    if (query < 0)
        return url;
    // The added "&" at both ends make the first variable look like all the others. With the name
    // "sid", "?sid=1&a=2" becomes "&sid=1&a=2&", the loop leaves "&a=2&", and the result is
    // "?a=2".
    const QString working = u'&' + QStringView(url).mid(query + 1) + u'&';
    // Each "&name=value" is removed, the value as far as it consists of the
    // characters that session identifiers use; what follows stays in place.
    QString kept;
    kept.reserve(working.size());
    qsizetype i = 0;
    while (i < working.size()) {
        if (working[i] == u'&') {
            const qsizetype nameLength = matchVariableName(working, i + 1, names);
            if (nameLength > 0) {
                i += 1 + nameLength;
                while (i < working.size() && isVariableValueChar(working[i]))
                    ++i;
                // Nothing is copied, and the "&" that stopped the value is examined next, so two
                // listed variables in a row are both removed.
                continue;
            }
        }
        kept += working[i];
        ++i;
    }
    QStringView rest = kept;
    if (rest.startsWith(u'&'))
        rest = rest.mid(1);
    if (rest.endsWith(u'&'))
        rest.chop(1);
    const QString base = url.left(query);
    // When nothing remains the "?" goes too. A fragment behind the query is part of `rest` and is
    // kept.
    return rest.isEmpty() ? base : QString(base + u'?' + rest);
}

QString GetDomainName(const QString &url)
{
    QString domain = GoToRoot(AddWWWToURL(url));
    domain = TextCompare::replaceFirst(domain, u"http://", u"");
    domain = TextCompare::replaceFirst(domain, u"https://", u"");
    domain = removeLeadingWWW(domain);
    if (domain.endsWith(u'/'))
        domain.chop(1);
    return domain;
}

bool IsSameURL(const QString &first, const QString &second)
{
    auto bare = [](const QString &url) {
        return startsWith(url, u"http://") ? QStringView(url).mid(7) : QStringView(url);
    };
    return bare(first).compare(bare(second), Qt::CaseInsensitive) == 0;
}

bool isSecureURL(const QString &url)
{
    return startsWith(url, u"https://");
}

QString RemoveFileNameFromURL(const QString &url)
{
    return url.endsWith(u'/') ? QString() : GoUpDirectory(url, false);
}

QString AddToURL(const QString &base, const QString &part)
{
    return base.endsWith(u'/') ? QString(base + part) : QString(base + u'/' + part);
}

QString StripAllVariables(const QString &url)
{
    const qsizetype query = url.indexOf(u'?');
    // A fragment behind the "?" is cut off with the query; one without a query stays.
    return query < 0 ? url : url.left(query);
}

QString GetURLFileName(const QString &url)
{
    const QString stripped = StripURLPrefix(url);
    if (stripped.endsWith(u'/'))
        return {};
    const QStringView segment = lastSegment(stripped);
    // The segment is a view into the local `stripped`, so it has to be copied before the return.
    return startsWith(segment, u"www.") ? QString() : segment.toString();
}

bool isProperFullURL(const QString &url)
{
    // More than one "://" is refused, as in two addresses run together; this also refuses a URL
    // that carries another one in its query.
    return !url.isEmpty() && !url.contains(u'\n') && url.count(u"://") <= 1;
}

QString RemoveDotSegments(const QString &url)
{
    qsizetype schemeLength = 0;
    if (!webAddressParts(url, schemeLength))
        return url;
    const QStringView rest = QStringView(url).mid(schemeLength);
    const qsizetype pathStart = findFirstOf(rest, kSlash | kQuery | kHash, 0);
    const qsizetype pathEnd = findFirstOf(rest, kQuery | kHash, pathStart);
    const QStringView path = rest.mid(pathStart, pathEnd - pathStart);
    const bool encoded = hasEncodedDot(path);
    if (!encoded && !hasDotSegment(path))
        return url;
    const QString plain = encoded ? decodeDots(path) : path.toString();
    // A "%2e" inside a name, as in "/a%2eb", makes no dot segment, so the URL is returned with its
    // escapes as written.
    if (!hasDotSegment(plain))
        return url;
    return url.left(schemeLength) + rest.left(pathStart) + removeDotSegments(plain) + rest.mid(pathEnd);
}

bool HasUserInfo(const QString &url)
{
    qsizetype schemeLength = 0;
    if (!webAddressParts(url, schemeLength))
        return false;
    const QStringView rest = QStringView(url).mid(schemeLength);
    const QStringView authority = rest.left(findFirstOf(rest, kSlash | kQuery | kHash, 0));
    return authority.contains(u'@');
}

QString StripUserInfo(const QString &url)
{
    if (!HasUserInfo(url))
        return url;
    qsizetype schemeLength = 0;
    // The result needs no check, since HasUserInfo has already accepted the prefix; the call is
    // made for schemeLength.
    webAddressParts(url, schemeLength);
    const QStringView rest = QStringView(url).mid(schemeLength);
    const QStringView authority = rest.left(findFirstOf(rest, kSlash | kQuery | kHash, 0));
    // The host follows the last "@": a password may hold one of its own.
    const qsizetype at = authority.lastIndexOf(u'@');
    return url.left(schemeLength) + rest.mid(at + 1);
}

QString RequestForm(const QString &url)
{
    QString form = StripUserInfo(url);
    if (form.contains(QChar(0)))
        form.replace(QChar(0), QLatin1String("%00"));
    return RemoveDotSegments(withRootPath(form));
}

bool IsInSite(QStringView bare, QStringView domain, QStringView startFolder)
{
    // The host runs to the first "/", "?" or "#". A port is part of it, so `domain` must carry the
    // same one to match.
    qsizetype hostEnd = bare.size();
    for (qsizetype i = 0; i < bare.size(); ++i) {
        if (bare[i] == u'/' || bare[i] == u'?' || bare[i] == u'#') {
            hostEnd = i;
            break;
        }
    }
    const QStringView host = bare.left(hostEnd);
    // Exact equality first: it is the common case and much cheaper.
    if (host != domain && host.compare(domain, Qt::CaseInsensitive) != 0) {
        // The character before the domain must be a dot: for "site.com", "a.site.com" passes and
        // "mysite.com" does not. The size test asks for at least one character before that dot and
        // keeps the index from going negative. An empty domain has no subdomains.
        const bool subdomain = !domain.isEmpty() && host.size() > domain.size() + 1 &&
            host.endsWith(domain, Qt::CaseInsensitive) && host[host.size() - domain.size() - 1] == u'.';
        if (!subdomain)
            return false;
    }
    if (startFolder.isEmpty())
        return true;
    // The path keeps its leading "/", so startFolder must begin with one. The match is a text
    // prefix, so only a final "/" in startFolder ends it at a folder boundary. A host without a
    // path lies in no start folder, not even "/".
    const QStringView path = bare.mid(hostEnd);
    return path.startsWith(startFolder) || path.startsWith(startFolder, Qt::CaseInsensitive);
}
} // namespace mURLs
