#pragma once

// The robots.txt rules of one scan. ParseRobots chooses the groups that count
// and keeps their rules; Disallow answers for a URL about to be requested.
//
// Groups are chosen as RFC 9309 2.2.1 says, twice: once for the crawler's
// product token (the "User_Agent" setting up to its first "/" or blank) and
// once for Googlebot. Each time the groups naming that agent (without regard
// to case) count, else the groups for "*", else none. A URL is fetched only
// when both choices allow it: a crawler banned by name stays out, and pages
// Googlebot may not fetch stay out of the sitemap.
//
// Matching follows RFC 9309: a rule matches the URL's path and query from
// their start, "*" matches any run of characters and a final "$" the end;
// Allow and Disallow rules both count and the longest matching pattern wins,
// Allow on a tie; "/robots.txt" itself is always allowed. Consecutive
// User-agent lines form one group. Our leniencies: directive names in any
// case, white space around the colon, CR LF / CR / LF line ends, blank lines
// that do not end a group, and "#" comments anywhere on a line.
//
// Cost is bounded: a pattern is matched piece by piece, the pieces between its
// stars each found once, left to right (no backtracking), and each choice keeps
// at most kMaxRules rules.

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

class HTTPRobots final
{
public:
    // RFC 9309 2.5: at least 500 KiB must be read; the rest is ignored.
    static constexpr qsizetype kMaxRobotsLength = 500 * 1024;
    // Rules kept for each chosen agent; later ones are ignored.
    static constexpr qsizetype kMaxRules = 1000;

    // Builds the rules from the text of a robots.txt, replacing any earlier
    // ones. `site` plays no part; `agent` is the "User_Agent" setting, whose
    // product token chooses the crawler's groups.
    void ParseRobots(const QString &text, const QString &site, const QString &agent);
    // True when the rules disallow the URL (a full URL or a server path).
    bool Disallow(const QString &url) const;
    // True when there is at least one rule.
    bool HasRobots() const;

    // The product token of a User-Agent text: up to its first "/" or blank.
    static QString productToken(const QString &userAgent);

    // The text as last parsed, every line end made a line feed.
    QString Content;

private:
    struct Rule {
        QByteArray pattern; // canonical percent-encoded form
        bool allow = false;
    };
    class RuleSet
    {
    public:
        void add(const QByteArray &pattern, bool allow);
        bool disallows(const QByteArray &path) const;
        bool isEmpty() const { return m_rules.isEmpty(); }
        void clear();

    private:
        QList<Rule> m_rules;
        QSet<QByteArray> m_seen;
    };

    // The crawler's own choice and Googlebot's.
    RuleSet m_own;
    RuleSet m_google;
};
