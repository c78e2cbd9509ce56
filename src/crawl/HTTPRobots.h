#pragma once

// The robots.txt rules of one scan. ParseRobots reads the groups that address
// all agents ("*"), the configured agent or "GoogleBot"; Disallow answers for
// a URL about to be requested.
//
// Matching follows RFC 9309: a rule matches the URL's path and query from
// their start, "*" matches any run of characters and a final "$" the end;
// Allow and Disallow rules both count and the longest matching pattern wins,
// Allow on a tie; "/robots.txt" itself is always allowed. Consecutive
// User-agent lines form one group. Our leniencies: directive names in any
// case, white space around the colon, CR LF / CR / LF line ends, blank lines
// that do not end a group, and "#" comments anywhere on a line. Rules of all
// the groups that count are merged; a rule given twice is kept once.

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

class HTTPRobots final
{
public:
    // RFC 9309 2.5: at least 500 KiB must be read; the rest is ignored.
    static constexpr qsizetype kMaxRobotsLength = 500 * 1024;

    // Builds the rules from the text of a robots.txt, replacing any earlier
    // ones. `site` plays no part; `agent` names the group that counts besides
    // "*" and "GoogleBot".
    void ParseRobots(const QString &text, const QString &site, const QString &agent);
    // True when the rules disallow the URL (a full URL or a server path).
    bool Disallow(const QString &url) const;
    // True when there is at least one rule.
    bool HasRobots() const;

    // The text as last parsed, every line end made a line feed.
    QString Content;

private:
    struct Rule {
        QByteArray pattern; // canonical percent-encoded form
        bool allow = false;
    };
    void addRule(const QString &value, bool allow);

    QList<Rule> m_rules;
    QSet<QByteArray> m_seen;
};
