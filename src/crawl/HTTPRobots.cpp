#include "HTTPRobots.h"

#include <string_view>

#include "platform/TextCompare.h"

namespace
{
bool isUnreserved(uchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~';
}

bool isReserved(uchar c)
{
    return std::string_view(":/?#[]@!$&'()*+,;=").find(char(c)) != std::string_view::npos;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The form both sides are compared in (RFC 9309 2.2.2): escapes of unreserved
// characters decoded, every other escape in upper case, and characters that
// are neither reserved nor unreserved (non-ASCII, blanks) percent-encoded.
QByteArray canonical(QStringView text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const uchar c = uchar(utf8[i]);
        if (c == '%' && i + 2 < utf8.size() && hexValue(utf8[i + 1]) >= 0 && hexValue(utf8[i + 2]) >= 0) {
            const uchar decoded = uchar(hexValue(utf8[i + 1]) * 16 + hexValue(utf8[i + 2]));
            if (isUnreserved(decoded)) {
                out += char(decoded);
            } else {
                out += '%';
                out += kHex[decoded >> 4];
                out += kHex[decoded & 15];
            }
            i += 2;
        } else if (isUnreserved(c) || isReserved(c) || c == '%') {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// The path and query of a URL or server path, without its fragment.
QString pathAndQuery(const QString &url)
{
    QStringView rest = url;
    const qsizetype hash = rest.indexOf(u'#');
    if (hash >= 0)
        rest = rest.left(hash);
    const qsizetype scheme = rest.indexOf(u"://");
    if (scheme >= 0 || rest.startsWith(u"www.", Qt::CaseInsensitive)) {
        const qsizetype hostStart = scheme < 0 ? 0 : scheme + 3;
        qsizetype end = hostStart;
        while (end < rest.size() && rest[end] != u'/' && rest[end] != u'?')
            ++end;
        rest = rest.mid(end);
    }
    if (rest.startsWith(u'/'))
        return rest.toString();
    return u'/' + rest.toString();
}

// True when the pattern matches the path from its start. Without "*" or a
// final "$" that is a prefix test. Otherwise the text between the stars is
// found leftmost, one piece after the other: with "*" the only wildcard the
// leftmost place of each piece is always a good one, so nothing is retried
// and a hostile pattern costs about one pass over the path per piece found.
bool matches(const QByteArray &pattern, const QByteArray &path)
{
    const bool anchored = pattern.endsWith('$');
    const QByteArrayView body = QByteArrayView(pattern).first(pattern.size() - (anchored ? 1 : 0));
    if (!body.contains('*'))
        return anchored ? path == body : path.startsWith(body);

    const QByteArrayView subject(path);
    const qsizetype firstStar = body.indexOf('*');
    if (!subject.startsWith(body.first(firstStar)))
        return false;
    qsizetype at = firstStar; // where the path is matched up to
    const qsizetype lastStar = body.lastIndexOf('*');
    for (qsizetype star = firstStar; star < lastStar;) {
        const qsizetype nextStar = body.indexOf('*', star + 1);
        const QByteArrayView piece = body.sliced(star + 1, nextStar - star - 1);
        star = nextStar;
        if (piece.isEmpty())
            continue;
        const qsizetype found = subject.indexOf(piece, at);
        if (found < 0)
            return false;
        at = found + piece.size();
    }
    const QByteArrayView tail = body.sliced(lastStar + 1);
    if (!anchored)
        return subject.indexOf(tail, at) >= 0;
    return subject.size() - tail.size() >= at && subject.endsWith(tail);
}
} // namespace

void HTTPRobots::ParseRobots(const QString &text, const QString &site, const QString &agent)
{
    Q_UNUSED(site)
    Content = text.left(kMaxRobotsLength);
    Content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Content.replace(u'\r', u'\n');
    m_rules.clear();
    m_seen.clear();

    auto agentCounts = [&agent](const QString &value) {
        return value == u"*" || (!value.isEmpty() && TextCompare::equals(value, agent)) ||
            TextCompare::equals(value, u"GoogleBot");
    };
    bool groupCounts = false;
    bool inRules = false; // a rule line has been seen since the last User-agent line
    const QStringList lines = Content.split(u'\n');
    for (const QString &raw : lines) {
        const qsizetype hash = raw.indexOf(u'#');
        const QString line = (hash < 0 ? raw : raw.left(hash)).trimmed();
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QString key = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1).trimmed();
        if (TextCompare::equals(key, u"user-agent")) {
            if (inRules) {
                groupCounts = false;
                inRules = false;
            }
            groupCounts = groupCounts || agentCounts(value);
        } else if (TextCompare::equals(key, u"disallow") || TextCompare::equals(key, u"allow")) {
            inRules = true;
            if (groupCounts && !value.isEmpty())
                addRule(value, TextCompare::equals(key, u"allow"));
        }
    }
}

void HTTPRobots::addRule(const QString &value, bool allow)
{
    Rule rule {canonical(value), allow};
    const QByteArray key = (allow ? "A" : "D") + rule.pattern;
    if (m_seen.contains(key))
        return;
    m_seen.insert(key);
    m_rules.append(rule);
}

bool HTTPRobots::Disallow(const QString &url) const
{
    if (m_rules.isEmpty() || url.isEmpty())
        return false;
    const QByteArray path = canonical(pathAndQuery(url));
    if (path == "/robots.txt")
        return false;
    qsizetype longestAllow = -1;
    qsizetype longestDisallow = -1;
    for (const Rule &rule : m_rules) {
        qsizetype &longest = rule.allow ? longestAllow : longestDisallow;
        if (rule.pattern.size() > longest && matches(rule.pattern, path))
            longest = rule.pattern.size();
    }
    return longestDisallow > longestAllow;
}

bool HTTPRobots::HasRobots() const
{
    return !m_rules.isEmpty();
}
