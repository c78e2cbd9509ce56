#include "HTTPRobots.h"

#include <algorithm>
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

struct Group {
    QStringList agents;
    QList<QPair<QString, bool>> rules; // value, allow
};
} // namespace

QString HTTPRobots::productToken(const QString &userAgent)
{
    const QString text = userAgent.trimmed();
    qsizetype end = 0;
    while (end < text.size() && text[end] != u'/' && !text[end].isSpace())
        ++end;
    return text.left(end);
}

void HTTPRobots::ParseRobots(const QString &text, const QString &site, const QString &agent)
{
    Q_UNUSED(site)
    Content = text.left(kMaxRobotsLength);
    Content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Content.replace(u'\r', u'\n');
    m_own.clear();
    m_google.clear();

    QList<Group> groups;
    bool inRules = true; // the next User-agent line opens a group
    for (QStringView raw : QStringView(Content).split(u'\n')) {
        const qsizetype hash = raw.indexOf(u'#');
        const QStringView line = (hash < 0 ? raw : raw.left(hash)).trimmed();
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QStringView key = line.left(colon).trimmed();
        const QStringView value = line.mid(colon + 1).trimmed();
        if (TextCompare::equals(key, u"user-agent")) {
            if (inRules) {
                groups.append(Group());
                inRules = false;
            }
            // "Googlebot/2.1" names the product token "Googlebot".
            groups.last().agents.append(productToken(value.toString()));
        } else if (TextCompare::equals(key, u"disallow") || TextCompare::equals(key, u"allow")) {
            inRules = true;
            if (!groups.isEmpty() && !value.isEmpty())
                groups.last().rules.append({value.toString(), TextCompare::equals(key, u"allow")});
        }
    }

    // The groups naming the token, else those for "*" (RFC 9309 2.2.1).
    auto choose = [&groups](const QString &token, RuleSet &into) {
        for (const bool star : {false, true}) {
            bool found = false;
            for (const Group &group : std::as_const(groups)) {
                const bool named = std::any_of(group.agents.begin(), group.agents.end(), [&](const QString &name) {
                    return star ? name == u"*" : (!token.isEmpty() && TextCompare::equals(name, token));
                });
                if (!named)
                    continue;
                found = true;
                for (const auto &[value, allow] : group.rules)
                    into.add(canonical(value), allow);
            }
            if (found)
                return;
        }
    };
    choose(productToken(agent), m_own);
    choose(QStringLiteral("Googlebot"), m_google);
}

void HTTPRobots::RuleSet::add(const QByteArray &pattern, bool allow)
{
    if (m_rules.size() >= kMaxRules)
        return;
    const QByteArray key = (allow ? "A" : "D") + pattern;
    if (m_seen.contains(key))
        return;
    m_seen.insert(key);
    m_rules.append({pattern, allow});
}

void HTTPRobots::RuleSet::clear()
{
    m_rules.clear();
    m_seen.clear();
}

bool HTTPRobots::RuleSet::disallows(const QByteArray &path) const
{
    qsizetype longestAllow = -1;
    qsizetype longestDisallow = -1;
    for (const Rule &rule : m_rules) {
        qsizetype &longest = rule.allow ? longestAllow : longestDisallow;
        if (rule.pattern.size() > longest && matches(rule.pattern, path))
            longest = rule.pattern.size();
    }
    return longestDisallow > longestAllow;
}

bool HTTPRobots::Disallow(const QString &url) const
{
    if (!HasRobots() || url.isEmpty())
        return false;
    const QByteArray path = canonical(pathAndQuery(url));
    if (path == "/robots.txt")
        return false;
    return m_own.disallows(path) || m_google.disallows(path);
}

bool HTTPRobots::HasRobots() const
{
    return !m_own.isEmpty() || !m_google.isEmpty();
}
