#include <gtest/gtest.h>

#include "ui/dialogs/logic/URLEditorChecks.h"

namespace
{
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

const QString kSite = s("https://www.example.com/shop/");

TEST(URLEditorChecks, RefusesWhatASitemapCannotHoldAndSaysWhy)
{
    struct Case {
        const char *what;
        const char *url;
        const char *priority;
        const char *frequency;
        std::optional<QDate> date;
        const char *reasonPart; // nullptr: accepted
    } cases[] = {
        {"plain page", "https://www.example.com/shop/a.html", "", "", std::nullopt, nullptr},
        {"blanks and a line end around it", "  https://example.com/shop/a \n", "0.5", "daily", QDate(2024, 2, 29),
            nullptr},
        {"subdomain, http, upper-case host", "http://Shop.EXAMPLE.com/shop/x", "1.0", "never", std::nullopt, nullptr},
        {"blank", "   ", "", "", std::nullopt, "Enter the address"},
        {"two addresses", "https://example.com/shop/a\nhttps://example.com/shop/b", "", "", std::nullopt,
            "one address"},
        {"ftp", "ftp://example.com/shop/a", "", "", std::nullopt, "http and https"},
        {"no scheme", "example.com/shop/a", "", "", std::nullopt, "http and https"},
        {"javascript", "javascript:alert(1)", "", "", std::nullopt, "http and https"},
        {"other host", "https://example.org/shop/a", "", "", std::nullopt, "not inside the site"},
        {"user name and password", "https://user:secret@example.com/shop/a", "", "", std::nullopt,
            "without a user name or password"},
        {"user name only", "http://user@example.com/shop/a", "", "", std::nullopt, "user name or password"},
        {"a page the site has", "https://example.com/shop/taken.html", "", "", std::nullopt,
            "already a page of this site"},
        {"that page in capitals", "HTTPS://EXAMPLE.COM/shop/taken.html", "", "", std::nullopt,
            "already a page of this site"},
        {"another page whose path differs in case", "https://example.com/shop/Taken.html", "", "", std::nullopt,
            nullptr},
        {"look-alike host", "https://myexample.com/shop/a", "", "", std::nullopt, "not inside the site"},
        {"outside the start folder", "https://example.com/blog/a", "", "", std::nullopt, "not inside the site"},
        {"too long", nullptr, "", "", std::nullopt, "longer than 2048"},
        {"priority above one", "https://example.com/shop/a", "1.5", "", std::nullopt, "priority"},
        {"priority not a number", "https://example.com/shop/a", "high", "", std::nullopt, "priority"},
        {"unknown frequency", "https://example.com/shop/a", "", "sometimes", std::nullopt, "change frequency"},
        {"no real date", "https://example.com/shop/a", "", "", QDate(), "not a real date"},
    };
    for (const Case &c : cases) {
        URLEditorChecks::Entry entry;
        entry.url = c.url ? s(c.url) : s("https://example.com/shop/") + QString(2100, u'a');
        entry.siteURL = kSite;
        entry.priority = s(c.priority);
        entry.frequency = s(c.frequency);
        entry.date = c.date;
        entry.taken = [](const QString &url) { return url == s("https://example.com/shop/taken.html"); };
        const QString problem = URLEditorChecks::problem(entry);
        if (c.reasonPart)
            EXPECT_TRUE(problem.contains(s(c.reasonPart))) << c.what << ": " << qPrintable(problem);
        else
            EXPECT_EQ(problem, QString()) << c.what;
        // A password is never repeated back.
        EXPECT_FALSE(problem.contains(s("secret"))) << c.what;
    }
}

TEST(URLEditorChecks, TheAddressComesBackInItsNormalForm)
{
    EXPECT_EQ(URLEditorChecks::cleanURL(s(" HTTP://Www.Example.COM:8080/Shop/A b.html\n")),
        s("http://www.example.com:8080/Shop/A%20b.html"));
    EXPECT_EQ(URLEditorChecks::cleanURL(s("HTTPS://[2001:DB8::1]/X")), s("https://[2001:db8::1]/X"));
    // What is refused comes back as typed, for the user to mend.
    EXPECT_EQ(URLEditorChecks::cleanURL(s("FTP://Example.com/A")), s("FTP://Example.com/A"));
}

TEST(URLEditorChecks, SeveralPagesNeedNoAddress)
{
    URLEditorChecks::Entry entry;
    entry.singlePage = false;
    entry.siteURL = kSite;
    entry.priority = s("0.3");
    EXPECT_EQ(URLEditorChecks::problem(entry), QString());
    entry.frequency = s("fortnightly");
    EXPECT_FALSE(URLEditorChecks::problem(entry).isEmpty());
}

TEST(URLEditorChecks, StoredValuesFindTheirRows)
{
    struct Case {
        const char *stored;
        int priorityRow;
        int frequencyRow;
    } cases[] = {
        {"1", 10, -1},
        {"0", 0, -1},
        {"0.50", 5, -1},
        {"0.55", -1, -1},
        {"", -1, -1},
        {"Weekly", -1, 3},
        {"NEVER", -1, 6},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(URLEditorChecks::priorityRow(s(c.stored)), c.priorityRow) << c.stored;
        EXPECT_EQ(URLEditorChecks::frequencyRow(s(c.stored)), c.frequencyRow) << c.stored;
    }
    EXPECT_EQ(URLEditorChecks::priorityRows().first(), s("0.0"));
    EXPECT_EQ(URLEditorChecks::priorityRows().last(), s("1.0"));
}
} // namespace
