/*
 * Checks the hosting product records and the account's product list without any server. Most tests
 * run a table of inputs with the expected results, and build their records with the two helpers
 * below. The last test also works on static account state and settings, which it resets itself
 * because these tests have no fixture to do it.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "AccountTestTools.h"
#include "account/cFTPItem.h"
#include "account/mWHMCS.h"
#include "core/Preferences.h"

namespace
{
cFTPItemPtr product(const QString &server, const QString &status, const QString &user, const QString &password)
{
    auto item = std::make_shared<cFTPItem>();
    item->Server = server;
    item->status = status;
    item->userName = user;
    item->password = password;
    return item;
}

cEmailAccountPtr mail(const QString &email)
{
    auto account = std::make_shared<cEmailAccount>();
    account->Email = email;
    return account;
}
} // namespace

TEST(HostingProduct, PredicatesFollowStatusLoginAndDomain)
{
    // The status is compared without regard to case but not trimmed, so "aCTIVE" is active and
    // "Active " is not. A login needs both user and password. "No Name" in any case and
    // "localhost" are not hosting. In each row canPublish is true exactly when active, hasLogin
    // and hosting are: the row without a password is active and hosting, yet cannot publish.
    const struct {
        const char *server;
        const char *status;
        const char *user;
        const char *password;
        bool active, hasLogin, hosting, canPublish;
    } cases[] = {
        {"", "", "", "", false, false, false, false},
        {"example.com", "Active", "u", "p", true, true, true, true},
        {"example.com", "aCTIVE", "u", "p", true, true, true, true},
        {"example.com", "Active ", "u", "p", false, true, true, false},
        {"example.com", "Pending", "u", "p", false, true, true, false},
        {"example.com", "Active", "u", "", true, false, true, false},
        {"example.com", "Active", "", "p", true, false, true, false},
        {"No Name", "Active", "u", "p", true, true, false, false},
        {"NO NAME", "Active", "u", "p", true, true, false, false},
        {"localhost", "Active", "u", "p", true, true, false, false},
    };
    for (const auto &c : cases) {
        const cFTPItemPtr item = product(QString::fromUtf8(c.server), QString::fromUtf8(c.status),
            QString::fromUtf8(c.user), QString::fromUtf8(c.password));
        // Names the row in each failure message below, since several rows share the same server or
        // status.
        SCOPED_TRACE(std::string(c.server) + " / " + c.status);
        EXPECT_EQ(item->isActive(), c.active);
        EXPECT_EQ(item->hasLogin(), c.hasLogin);
        EXPECT_EQ(item->isHosting(), c.hosting);
        EXPECT_EQ(item->CanPublish(), c.canPublish);
        EXPECT_FALSE(item->noMoreDiskSpace());
    }

    // At most one of the three predicates holds for a status, and an unknown one such as
    // "Terminated" sets none of them.
    const struct {
        const char *status;
        bool pending, suspended, expired;
    } statuses[] = {
        {"Pending", true, false, false},
        {"suspended", false, true, false},
        {"EXPIRED", false, false, true},
        {"Terminated", false, false, false},
    };
    for (const auto &s : statuses) {
        const cFTPItemPtr item = product(u"a.b"_qs, QString::fromUtf8(s.status), {}, {});
        EXPECT_EQ(item->isPending(), s.pending) << s.status;
        EXPECT_EQ(item->isSuspended(), s.suspended) << s.status;
        EXPECT_EQ(item->isExpired(), s.expired) << s.status;
    }

    cFTPItem fresh;
    fresh.diskSpaceUsed = 10;
    fresh.diskSpaceTotal = 1;
    EXPECT_FALSE(fresh.noMoreDiskSpace());
    EXPECT_TRUE(fresh.addOnDomains.isEmpty());
    EXPECT_TRUE(fresh.emailAccounts.isEmpty());
    EXPECT_EQ(fresh.GetNextDueDateAsString(), u"Unknown");
    // The empty Server equals the empty text.
    EXPECT_TRUE(fresh.hasDomain(QString()));
}

TEST(HostingProduct, ParseDateTakesRealDatesOnly)
{
    // An invalid QDate in the table stands for no result. Having the right shape is not enough:
    // 2024-02-29 is taken because 2024 is a leap year, while 2023-02-29, month 13 and a zero year,
    // month or day are refused.
    const struct {
        const char *text;
        QDate date; // invalid: none
    } cases[] = {
        {"2024-03-15", QDate(2024, 3, 15)},
        {"1999-12-31", QDate(1999, 12, 31)},
        {"2024-02-29", QDate(2024, 2, 29)},
        {"0000-00-00", QDate()},
        {"0000-05-05", QDate()},
        {"0", QDate()},
        {"", QDate()},
        {"2023-02-29", QDate()},
        {"2024-13-01", QDate()},
        {"2024-00-10", QDate()},
        {"2024-03-00", QDate()},
        {"soon", QDate()},
    };
    for (const auto &c : cases) {
        const std::optional<QDate> parsed = cFTPItem::parseDate(QString::fromUtf8(c.text));
        if (c.date.isValid()) {
            ASSERT_TRUE(parsed.has_value()) << c.text;
            EXPECT_EQ(*parsed, c.date) << c.text;
        } else {
            EXPECT_FALSE(parsed.has_value()) << c.text;
        }
    }

    cFTPItem item;
    item.SetNextDueDate(u"2024-03-15"_qs);
    // The expected text is made with the same default locale, so the test does not depend on the
    // language of the machine.
    EXPECT_EQ(item.GetNextDueDateAsString(), QLocale().toString(QDate(2024, 3, 15), QLocale::LongFormat));
    // A date that cannot be parsed clears the earlier one; keeping it would show a due date that
    // no longer holds.
    item.SetNextDueDate(u"0000-00-00"_qs);
    EXPECT_FALSE(item.nextDueDate.has_value());
    EXPECT_EQ(item.GetNextDueDateAsString(), u"Unknown");
    item.SetRegistrationDate(u"2001-01-02"_qs);
    EXPECT_EQ(item.registrationDate, QDate(2001, 1, 2));
}

// The shared address is in both lists with different capitals, and one call removes one account.
// From 2 and 2, the first call takes the product's own (1 and 2), the second the add-on's (1 and
// 1), and the third finds nothing. An empty address removes nothing.
TEST(HostingProduct, DeleteEmailAccountTakesTheProductsOwnFirstThenTheAddOns)
{
    auto item = product(u"main.example"_qs, u"Active"_qs, u"u"_qs, u"p"_qs);
    auto addOn = product(u"addon.example"_qs, QString(), u"u"_qs, u"p"_qs);
    // The product holds the same add-on object as this test, so removals made through the product
    // show up in addOn below.
    item->addOnDomains << addOn;
    item->emailAccounts << mail(u"a@main.example"_qs) << mail(u"Shared@Example.com"_qs);
    addOn->emailAccounts << mail(u"shared@example.com"_qs) << mail(u"b@addon.example"_qs);

    const struct {
        const char *email;
        bool removed;
        int productLeft, addOnLeft;
    } steps[] = {
        {"SHARED@example.com", true, 1, 2},
        {"shared@EXAMPLE.com", true, 1, 1},
        {"shared@example.com", false, 1, 1},
        {"b@addon.example", true, 1, 0},
        {"", false, 1, 0},
    };
    for (const auto &s : steps) {
        EXPECT_EQ(item->deleteEmailAccount(QString::fromUtf8(s.email)), s.removed) << s.email;
        EXPECT_EQ(item->emailAccounts.size(), s.productLeft) << s.email;
        EXPECT_EQ(addOn->emailAccounts.size(), s.addOnLeft) << s.email;
    }
    EXPECT_EQ(item->emailAccounts.first()->Email, u"a@main.example");

    // The domain check covers the add-ons as well as the product's own server, and ignores case.
    EXPECT_TRUE(item->hasDomain(u"ADDON.example"_qs));
    EXPECT_TRUE(item->hasDomain(u"main.EXAMPLE"_qs));
    EXPECT_FALSE(item->hasDomain(u"other.example"_qs));
    item->ClearAddons();
    item->ClearEmails();
    // Once the add-ons are cleared, their domains no longer belong to the product.
    EXPECT_FALSE(item->hasDomain(u"addon.example"_qs));
    EXPECT_TRUE(item->emailAccounts.isEmpty());
}

TEST(HostingAccount, ListKeepsOrderAndLoginOpensTheClientArea)
{
    Preferences::ResetForTesting();
    mWHMCS::ResetForTesting();
    mWHMCS::ResetFTPAccounts();
    EXPECT_TRUE(mWHMCS::mFTPAccounts.isEmpty());
    const auto a = product(u"a.example"_qs, {}, {}, {});
    const auto b = product(u"b.example"_qs, {}, {}, {});
    // b is added before a, so a list sorted by name would fail the checks below.
    mWHMCS::AddFTPaccount(b);
    mWHMCS::AddFTPaccount(a);
    ASSERT_EQ(mWHMCS::mFTPAccounts.size(), 2);
    EXPECT_EQ(mWHMCS::mFTPAccounts.at(0), b);
    EXPECT_EQ(mWHMCS::mFTPAccounts.at(1), a);
    mWHMCS::isSignedIn = true;
    mWHMCS::ResetFTPAccounts();
    EXPECT_TRUE(mWHMCS::mFTPAccounts.isEmpty());
    // Emptying the product list must not sign the user out.
    EXPECT_TRUE(mWHMCS::isSignedIn);
    mWHMCS::ResetForTesting();

    // The recorder has to exist before the first Login, so that the address is noted and no
    // browser opens.
    AccountTest::Desktop desktop;
    mWHMCS::Login(QString(), QString());
    mWHMCS::Login(u"me@example.com"_qs, u"clientarea.php?action=products"_qs);
    ASSERT_EQ(desktop.opened.size(), 2);
    // Neither the email nor the requested page changes the address: the second call asks for a
    // page with a query, and the opened address still has none.
    EXPECT_EQ(desktop.opened.at(0), desktop.opened.at(1));
    EXPECT_EQ(desktop.opened.at(0).scheme(), u"https");
    EXPECT_EQ(desktop.opened.at(0).path(), u"/clientarea.php");
    EXPECT_FALSE(desktop.opened.at(0).hasQuery());

    // A host setting that would carry another address opens nothing.
    for (const char *host : {"evil.example/x?", "user@evil.example", "javascript:alert(1)", ""}) {
        Preferences::SetStringValue(u"Pagloom_Client_Area_Host"_qs, QString::fromUtf8(host));
        mWHMCS::Login(QString(), QString());
        EXPECT_EQ(desktop.opened.size(), 2) << host;
    }
    // A plain host with a port is accepted, and the port is kept in the opened address.
    Preferences::SetStringValue(u"Pagloom_Client_Area_Host"_qs, u"billing.example:8443"_qs);
    mWHMCS::Login(QString(), QString());
    ASSERT_EQ(desktop.opened.size(), 3);
    EXPECT_EQ(desktop.opened.last(), QUrl(u"https://billing.example:8443/clientarea.php"_qs));
    // The settings are shared by the whole program, so the changed host must not reach a later
    // test.
    Preferences::ResetForTesting();
}
