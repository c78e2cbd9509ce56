// The settings window's rules that need no window: the ranges Save accepts,
// the connection popup's rows, the extension rule and which hosted domains
// the sign-in may add to the website list.

#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "ui/dialogs/logic/PreferencesSettings.h"
#include "ui/dialogs/logic/PreferencesSignIn.h"

namespace
{
PreferencesSettings::Values valid()
{
    PreferencesSettings::Values v;
    v.timeout = u"5"_qs;
    v.delay = u"125"_qs;
    v.extensions = QStringList {u".html"_qs};
    v.variables = QStringList {u"sid"_qs};
    return v;
}
} // namespace

TEST(PreferencesRules, SaveTakesTheCrawlsRangesOnly)
{
    const struct {
        const char *timeout;
        const char *delay;
        qint64 connections;
        const char *field; // named in the problem, or "" when it can be stored
    } cases[] = {
        {"5", "125", 8, ""},
        {"", "125", 8, "Timeout After"},
        {"0", "125", 8, "Timeout After"},
        {"7.9", "125", 8, ""},
        {"600", "60000", 64, ""},
        {"601", "125", 8, "Timeout After"},
        {".", "125", 8, "Timeout After"},
        {"1", "0", 1, ""},
        {"5", "", 8, "Connection Delay"},
        {"5", "60001", 8, "Connection Delay"},
        {"5", "125", 0, "Max Connections"},
        {"5", "125", 65, "Max Connections"},
    };
    for (const auto &c : cases) {
        PreferencesSettings::Values v = valid();
        v.timeout = QString::fromUtf8(c.timeout);
        v.delay = QString::fromUtf8(c.delay);
        v.maxConnections = c.connections;
        const QString problem = PreferencesSettings::problem(v);
        SCOPED_TRACE(std::string(c.timeout) + " / " + c.delay);
        if (*c.field == 0) {
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        } else {
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.field))) << problem.toStdString();
        }
    }
    EXPECT_EQ(PreferencesSettings::wholeNumber(u"7.9"_qs), 7);
    EXPECT_EQ(PreferencesSettings::wholeNumber(u".5"_qs), 0);
    EXPECT_EQ(PreferencesSettings::wholeNumber(u"x"_qs), std::nullopt);

    PreferencesSettings::Values empty = valid();
    empty.extensions.clear();
    EXPECT_TRUE(PreferencesSettings::problem(empty).contains(u"file extensions"_qs));
    empty = valid();
    empty.variables.clear();
    EXPECT_TRUE(PreferencesSettings::problem(empty).contains(u"query variables"_qs));
}

TEST(PreferencesRules, TheConnectionPopupShowsWhatWasStored)
{
    QList<qint64> designed;
    for (qint64 n = 2; n <= 20; ++n)
        designed << n;
    const struct {
        qint64 shown;
        qint64 extra; // 0: none
    } cases[] = {{8, 0}, {2, 0}, {20, 0}, {1, 1}, {21, 21}, {32, 32}, {64, 64}, {65, 0}, {0, 0}};
    for (const auto &c : cases) {
        QList<qint64> expected = designed;
        if (c.extra) {
            expected << c.extra;
            std::sort(expected.begin(), expected.end());
        }
        EXPECT_EQ(PreferencesSettings::connectionRows(c.shown), expected) << c.shown;
    }
}

TEST(PreferencesRules, ExtensionsGetTheirFullStop)
{
    const struct {
        const char *typed;
        const char *stored;
    } cases[] = {{"asp", ".asp"}, {".php", ".php"}, {"", "."}, {"HTML", ".HTML"}, {"..x", "..x"}};
    for (const auto &c : cases)
        EXPECT_EQ(PreferencesSettings::extensionText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored));
}

TEST(PreferencesRules, HostedDomainsAreHostNamesMatchedByHost)
{
    const struct {
        const char *domain;
        bool hostName;
    } names[] = {
        {"example.com", true},
        {"xn--bcher-kva.example", true},
        {"my-site.co.uk", true},
        {"", false},
        {"a b.com", false},
        {"evil.com/../x", false},
        {"evil.com:80", false},
        {"http://example.com", false},
        {"example.com.", false},
        {"ex\u00e4mple.com", false},
    };
    for (const auto &n : names)
        EXPECT_EQ(PreferencesSignIn::isHostName(QString::fromUtf8(n.domain)), n.hostName) << n.domain;
    EXPECT_TRUE(PreferencesSignIn::isHostName(QString(253, u'a')));
    EXPECT_FALSE(PreferencesSignIn::isHostName(QString(254, u'a')));

    const struct {
        const char *row;
        const char *domain;
        bool listed;
    } rows[] = {
        {"http://example.com", "example.com", true},
        {"http://example.com", "ample.com", false},
        {"https://WWW.Example.com/", "example.com", true},
        {"http://example.com", "www.example.com", true},
        {"http://example.com", "sub.example.com", false},
        {"http://example.com:8080/shop", "example.com", true},
        {"http://example.com.au", "example.com", false},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(PreferencesSignIn::rowHasHost(QString::fromUtf8(r.row), QString::fromUtf8(r.domain)), r.listed)
            << r.row << " / " << r.domain;
    }
}
