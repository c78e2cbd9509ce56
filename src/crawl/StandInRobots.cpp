/*
 * Decides whether a robots.txt text forbids an address. ParseRobots replaces m_rules with the
 * allow and disallow patterns of the groups that count, and Disallow tests the address's path
 * against them, so its answer follows the text parsed last.
 */
#include "StandInRobots.h"

#include <QStringList>

namespace
{
// RFC 9309 matching of a pattern with "*" and a final "$" against a path.
bool matches(QStringView pattern, QStringView path)
{
    const bool anchored = pattern.endsWith(u'$');
    if (anchored)
        pattern.chop(1);
    const QList<QStringView> pieces = pattern.split(u'*');
    qsizetype at = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QStringView piece = pieces.at(i);
        // The first piece must start the path; when the pattern begins with "*" it is empty and
        // fits any path.
        if (i == 0) {
            if (!path.startsWith(piece))
                return false;
            at = piece.size();
            continue;
        }
        const qsizetype found = path.indexOf(piece, at);
        if (found < 0)
            return false;
        at = found + piece.size();
    }
    if (!anchored)
        return true;
    if (pieces.size() > 1 && pieces.last().isEmpty())
        return true;
    return at == path.size() || (pieces.size() > 1 && path.endsWith(pieces.last()));
}

QString pathOf(const QString &url)
{
    const qsizetype scheme = url.indexOf(QLatin1String("://"));
    const qsizetype slash = url.indexOf(QLatin1Char('/'), scheme < 0 ? 0 : scheme + 3);
    return slash < 0 ? QStringLiteral("/") : url.mid(slash);
}
} // namespace

void HTTPRobots::ParseRobots(const QString &text, const QString &, const QString &agent)
{
    m_rules.clear();
    bool inGroup = false;
    bool lastWasAgent = false;
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = normalised.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString directive = line.left(colon).trimmed().toLower();
        const QString value = line.mid(colon + 1).trimmed();
        if (directive == QLatin1String("user-agent")) {
            const bool counted = value == QLatin1String("*") || value.compare(agent, Qt::CaseInsensitive) == 0 ||
                value.compare(QLatin1String("GoogleBot"), Qt::CaseInsensitive) == 0;
            // User-agent lines in a row name one group, so one that counts is enough; after
            // another directive the next such line starts a new group.
            inGroup = lastWasAgent ? (inGroup || counted) : counted;
            lastWasAgent = true;
            continue;
        }
        lastWasAgent = false;
        // An empty value adds no rule, so "Disallow:" forbids nothing.
        if (!inGroup || value.isEmpty())
            continue;
        if (directive == QLatin1String("disallow") || directive == QLatin1String("allow")) {
            const QPair<QString, bool> rule {value, directive == QLatin1String("allow")};
            if (!m_rules.contains(rule))
                m_rules.append(rule);
        }
    }
}

bool HTTPRobots::Disallow(const QString &url) const
{
    if (url.isEmpty() || m_rules.isEmpty())
        return false;
    const QString path = pathOf(url);
    qsizetype best = -1;
    bool allowed = true;
    for (const auto &rule : m_rules) {
        // The longest pattern wins, and allow wins a tie. With disallow "/shop" and allow
        // "/shop/open", the path "/shop/open/1" is allowed, 10 characters against 5. When no rule
        // matches, allowed stays true.
        if (matches(rule.first, path) && (rule.first.size() > best || (rule.first.size() == best && rule.second))) {
            best = rule.first.size();
            allowed = rule.second;
        }
    }
    return !allowed;
}
