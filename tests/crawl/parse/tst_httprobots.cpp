/*
 * Parses robots.txt texts and checks for single addresses whether HTTPRobots forbids them. The
 * helper parsed builds an object from a text, and expectVerdicts asks Disallow for a list of
 * addresses and prints the case name when an answer differs. The tests go from matching one rule
 * to choosing between rules, then to which groups count, to percent-encoding and to replacing the
 * rules. The last one keeps the cost of long patterns down.
 */
#include <gtest/gtest.h>

#include "crawl/HTTPRobots.h"

namespace
{
struct Verdict {
    const char16_t *url;
    bool disallowed;
};

void expectVerdicts(const HTTPRobots &robots, std::initializer_list<Verdict> verdicts, const char *name)
{
    for (const Verdict &v : verdicts)
        EXPECT_EQ(robots.Disallow(QString::fromUtf16(v.url)), v.disallowed)
            << name << ": " << QString::fromUtf16(v.url).toStdString();
}

// One case in GroupsThatCount has a group for the default agent in lower case, so changing the
// default here breaks that case.
HTTPRobots parsed(const char16_t *text, const QString &agent = QStringLiteral("Trevik"))
{
    HTTPRobots robots;
    robots.ParseRobots(QString::fromUtf16(text), QStringLiteral("http://example.com/"), agent);
    return robots;
}
} // namespace

TEST(HTTPRobots, MatchesPathAndQueryFromTheirStart)
{
    // Rules match from the start of the path, so the admin rule also covers "/administrator" but
    // not "/public/admin". The "$" ties the pdf rule to the end of the address, and a query after
    // "a.pdf" therefore escapes it. The query is part of what is matched, as the search rule
    // shows.
    const HTTPRobots robots = parsed(u"User-agent: *\nDisallow: /admin\nDisallow: /*.pdf$\nDisallow: /search?q=\n"
                                     u"Disallow: /private*/secret\n");
    // Scheme, host and port play no part, and a bare path is accepted too. What follows "#" is
    // dropped, so "/#/admin" is asked as "/".
    expectVerdicts(robots,
        {
            {u"http://example.com/admin", true},
            {u"http://example.com/admin/page.html", true},
            {u"http://example.com/administrator", true},
            {u"http://example.com/public/admin", false},
            {u"http://example.com/docs/a.pdf", true},
            {u"http://example.com/docs/a.pdf?x=1", false},
            {u"http://example.com/search?q=cats", true},
            {u"http://example.com/search", false},
            {u"http://example.com/private-area/x/secret/1", true},
            {u"http://example.com/private-area/x/open", false},
            {u"https://example.com:8443/admin", true},
            {u"/admin/x", true},
            {u"http://example.com/#/admin", false},
            {u"http://example.com/robots.txt", false},
            {u"", false},
        },
        "wildcards");
}

TEST(HTTPRobots, LongestMatchWinsAndAllowCounts)
{
    // Length decides, not order: "/shop/public/" with 13 characters beats "/shop/" with 6, and
    // "/$" with 2 beats "/" for the start page. An address without a path is treated like "/".
    const HTTPRobots robots = parsed(u"User-agent: *\nDisallow: /shop/\nAllow: /shop/public/\n"
                                     u"Allow: /page\nDisallow: /page\nDisallow: /\nAllow: /$\n");
    expectVerdicts(robots,
        {
            {u"http://example.com/shop/cart", true},
            {u"http://example.com/shop/public/item", false},
            {u"http://example.com/page.html", false}, // a tie goes to Allow
            {u"http://example.com/other", true},
            {u"http://example.com/", false},
            {u"http://example.com", false},
        },
        "longest match");
}

TEST(HTTPRobots, GroupsThatCount)
{
    struct Case {
        const char *name;
        const char16_t *text;
        // An initializer_list only refers to its values. They live as long as the cases array
        // below, so a Case must not be copied to somewhere that outlives it.
        std::initializer_list<Verdict> verdicts;
    };
    // Rules are gathered from the groups for "*", for Googlebot and for the configured agent, with
    // names compared without regard to case; one text can add rules from two of them. Agent lines
    // that follow each other share the rules after them, so the group of GoogleBot and OtherBot
    // counts. An agent line after a rule starts a new group, whereas a blank line ends nothing.
    const Case cases[] = {
        {"other agents only", u"User-agent: BadBot\nDisallow: /\n", {{u"http://e.com/a", false}}},
        {"consecutive agents form one group", u"User-agent: GoogleBot\nUser-agent: OtherBot\nDisallow: /g\n",
            {{u"http://e.com/g", true}}},
        {"configured agent and lower-case googlebot",
            u"user-agent: trevik\ndisallow: /t\n\nUSER-AGENT: googlebot\nDISALLOW: /b\n",
            {{u"http://e.com/t", true}, {u"http://e.com/b", true}}},
        {"a group ends at the next agent after rules",
            u"User-agent: *\nDisallow: /a\nUser-agent: OtherBot\nDisallow: /o\n",
            {{u"http://e.com/a", true}, {u"http://e.com/o", false}}},
        {"blank line keeps the group", u"User-agent: *\n\nDisallow: /a\n", {{u"http://e.com/a", true}}},
        {"CR LF line ends", u"User-agent: *\r\nDisallow: /a\r\nDisallow: /b\r\n",
            {{u"http://e.com/a", true}, {u"http://e.com/b", true}}},
        {"comments anywhere and space before the colon", u"# rules\nUser-agent : * # all\nDisallow : /c # secret\n",
            {{u"http://e.com/c/x", true}}},
        {"rules before any agent are ignored", u"Disallow: /x\nUser-agent: *\nAllow: /\n",
            {{u"http://e.com/x", false}}},
        {"case counts in rules", u"User-agent: *\nDisallow: /Private\n",
            {{u"http://e.com/private", false}, {u"http://e.com/Private", true}}},
        {"empty disallow adds nothing", u"User-agent: *\nDisallow:\n", {{u"http://e.com/", false}}},
    };
    for (const Case &c : cases)
        expectVerdicts(parsed(c.text), c.verdicts, c.name);

    // An empty agent setting does not pick the groups without a name.
    expectVerdicts(parsed(u"User-agent:\nDisallow: /e\n", QString()), {{u"http://e.com/e", false}}, "empty agent");
}

TEST(HTTPRobots, PercentEncodingIsCompared)
{
    // Rule and address are brought to the same form before they are compared: "/a b" meets "%20",
    // the accented letter meets its UTF-8 bytes "%C3%A9", and "%7E" in a rule meets a plain "~" in
    // the address.
    const HTTPRobots robots = parsed(u"User-agent: *\nDisallow: /a b\nDisallow: /caf\u00e9\nDisallow: /%7Euser\n");
    expectVerdicts(robots,
        {
            {u"http://e.com/a%20b", true},
            {u"http://e.com/caf%C3%A9/menu", true},
            {u"http://e.com/~user/x", true},
            {u"http://e.com/a%2Fb", false},
        },
        "encoding");
}

TEST(HTTPRobots, RulesAreReplacedAndKeptOnce)
{
    HTTPRobots robots;
    // Before anything has been parsed, the address is allowed.
    EXPECT_FALSE(robots.HasRobots());
    EXPECT_FALSE(robots.Disallow(QStringLiteral("http://e.com/a")));
    robots.ParseRobots(QStringLiteral("User-agent: *\r\nDisallow: /a"), {}, QStringLiteral("x"));
    EXPECT_TRUE(robots.HasRobots());
    // Content holds the text with CR LF turned into LF.
    EXPECT_EQ(robots.Content.toStdString(), "User-agent: *\nDisallow: /a");
    // The second text has no rule against "/a"; the one from the first text must be gone and not
    // merely joined by the new one.
    robots.ParseRobots(QStringLiteral("User-agent: *\nAllow: /"), {}, QStringLiteral("x"));
    EXPECT_FALSE(robots.Disallow(QStringLiteral("http://e.com/a")));
}

TEST(HTTPRobots, LongPatternsStayFast)
{
    // Many stars against a long path that almost matches: no backtracking.
    QString rule = QStringLiteral("/");
    // The rule ends up as 200 times "*a" and then a "b". A matcher that tries each way of placing
    // the stars would face a hopeless number of them before finding that the path has no "b".
    for (int i = 0; i < 200; ++i)
        rule += QStringLiteral("*a");
    rule += QStringLiteral("b");
    HTTPRobots robots;
    robots.ParseRobots(u"User-agent: *\nDisallow: " + rule + u"\n", {}, {});
    EXPECT_FALSE(robots.Disallow(u"/" + QString(5000, u'a')));
    // One "b" at the end makes the same path match, so the answer above does not come from giving
    // up on the rule.
    EXPECT_TRUE(robots.Disallow(u"/" + QString(5000, u'a') + u"b"));

    // A rule as long as a robots.txt may be, asked for many addresses of the
    // longest length the crawl keeps: each answer costs about one pass.
    HTTPRobots hostile;
    // The 20 pairs left out of the repetition make room for the 27 characters around it: the agent
    // line, the start of the rule and its ending. The text thus stays within kMaxRobotsLength.
    hostile.ParseRobots(
        u"User-agent: *\nDisallow: /" + QStringLiteral("*a").repeated(HTTPRobots::kMaxRobotsLength / 2 - 20) + u"$\n",
        {}, {});
    // The number makes each address different, so an answer remembered from an earlier one is of
    // no use. It also puts a digit at the end, where the rule asks for an "a".
    for (int i = 0; i < 200; ++i)
        EXPECT_FALSE(hostile.Disallow(u"/" + QString(2040, u'a') + QString::number(i))) << i;
    // The cases with "$" need care at the last piece: in "/abcbc" the first "c" does not end the
    // path, so the match has to reach the final one. Pieces may not overlap either: "/abab" holds
    // "ab" twice, "/aba" only once.
    const struct {
        const char16_t *rule;
        const char16_t *path;
        bool disallowed;
    } cases[] = {
        {u"/a*b*c", u"/axxbyyczz", true},
        {u"/a*b*c$", u"/axxbyyczz", false},
        {u"/a*b*c$", u"/abcbc", true},
        {u"/a**c$", u"/ac", true},
        {u"/*", u"/", true},
        {u"/*$", u"/anything", true},
        {u"/a*", u"/b", false},
        {u"/*aa$", u"/a", false},
        {u"/*ab*ab$", u"/abab", true},
        {u"/*ab*ab$", u"/aba", false},
    };
    for (const auto &c : cases) {
        HTTPRobots one;
        one.ParseRobots(u"User-agent: *\nDisallow: " + QString::fromUtf16(c.rule) + u"\n", {}, {});
        EXPECT_EQ(one.Disallow(QString::fromUtf16(c.path)), c.disallowed)
            << QString::fromUtf16(c.rule).toStdString() << " " << QString::fromUtf16(c.path).toStdString();
    }
}
