// The hosting sites of page 2, from a sign-in against the loopback account
// services.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabWidget>

#include "AccountTestTools.h"
#include "PublishingWindowTest.h"
#include "account/CustomcWHMCSSocket.h"
#include "core/Preferences.h"
#include "ui/controls/EnhancedPopupmenu.h"

using PublishingTest::Caller;
using PublishingTest::WindowTest;

namespace
{
// Billing and cPanel answers alike go out as text/xml, so every body a test prepares passes
// through here.
HttpFixture::Reply xml(const QByteArray &body)
{
    return HttpFixture::Reply::text(body, "text/xml");
}

// The loopback services start once for the suite, and each test points the settings at them again
// after the base set-up. What they answer is decided by signIn(), so a test that never calls it
// sees a window without a signed-in account.
class HostingTargets : public WindowTest
{
protected:
    static void SetUpTestSuite() { s_services = std::make_unique<AccountTest::Services>(); }
    static void TearDownTestSuite() { s_services.reset(); }
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(s_services->ok()) << s_services->error().toStdString();
        s_services->pointSettingsHere();
    }

    // Signs in against the fixture, with these products and one product's add-on domains.
    void signIn(const QList<AccountTest::Product> &products, const QList<QByteArray> &addOns = {})
    {
        // The answers have to be in place before LogIn, because the client asks for products,
        // add-on domains and mail during the sign-in itself.
        s_services->billing = xml(AccountTest::productsAnswer(products));
        s_services->api.insert(u"listAddons"_qs, xml(AccountTest::cpanelAnswer(addOns)));
        s_services->api.insert(u"listMail"_qs, xml(AccountTest::cpanelAnswer({})));
        auto *client = new CustomcWHMCSSocket;
        // The client ends its own life when the sign-in is through. The guarded pointer turns null
        // at that moment, which is the only sign of the end that is waited for here; the result is
        // then read from the static flag.
        QPointer<QObject> guard(client);
        client->LogIn(u"me@example.com"_qs, u"pw"_qs, false, &receiver);
        ASSERT_TRUE(AccountTest::waitUntilGone(guard));
        ASSERT_TRUE(mWHMCS::isSignedIn);
    }

    static QStringList rows(const EnhancedPopupmenu *popup)
    {
        // The whole list is returned in popup order, so one comparison catches a wrong order, a
        // missing row and a row listed twice.
        QStringList texts;
        for (int row = 0; row < popup->count(); ++row)
            texts << popup->itemText(row);
        return texts;
    }

    AccountTest::Desktop desktop;
    AccountTest::Receiver receiver;
    static std::unique_ptr<AccountTest::Services> s_services;
};

std::unique_ptr<AccountTest::Services> HostingTargets::s_services;
} // namespace

TEST_F(HostingTargets, ListsTheSignedInAccountsSites)
{
    WNDFTPUpload *window = open();
    EXPECT_EQ(window->popAccounts()->count(), 0);
    // Both measures are taken before the first listing, because listing sites moves and widens the
    // popup. The last part of the test needs the designed width again.
    const int designedWidth = window->popAccounts()->width();
    const int designedRight = window->PBPagloomSignIn()->geometry().right();

    // Three products and one add-on give three rows: site.example, its add-on, then other.example.
    // The product without a domain gives no row, while the pending one is listed like an active
    // one.
    signIn({{"site.example", "Active", "u1", "p1", "10.0.0.1", {}}, {"", "Active", "u2", "p2", "10.0.0.2", {}},
               {"other.example", "Pending", "u3", "p3", "10.0.0.3", {}}},
        {AccountTest::addOnEntry("addon.example", "public_html/addon")});
    window->ListPagloomAccounts();
    const QStringList listed = rows(window->popAccounts());
    EXPECT_EQ(listed, (QStringList {u"site.example"_qs, u"addon.example"_qs, u"other.example"_qs}));
    EXPECT_EQ(window->popAccounts()->currentIndex(), 0);
    EXPECT_TRUE(window->PBPagloomSignIn()->isHidden());
    // With the sign-in button hidden the popup takes over its room: it grows until its right edge
    // is where the button's was.
    EXPECT_GT(window->popAccounts()->width(), designedWidth);
    EXPECT_EQ(window->popAccounts()->geometry().right(), designedRight);

    // A site of the account opens page 2 with its row; the first row's domain is the hosted one.
    Caller caller;
    window->ShowMe(u"http://www.other.example/"_qs, {}, &caller);
    EXPECT_EQ(window->TabPanel1()->currentIndex(), 1);
    EXPECT_EQ(window->popAccounts()->currentText(), u"other.example"_qs);
    EXPECT_TRUE(window->BTNUpload()->isEnabled());

    // A new listing starts from the first row again, and keeps Upload right.
    window->ListPagloomAccounts();
    EXPECT_EQ(rows(window->popAccounts()), listed) << "listed once, not twice";
    EXPECT_EQ(window->popAccounts()->currentIndex(), 0);
    EXPECT_TRUE(window->BTNUpload()->isEnabled());

    // Signed in without a usable site: the sign-in button is back.
    mWHMCS::ResetForTesting();
    // This sign-in succeeds as well, which signIn() checks, but localhost gives no row. Being
    // signed in is therefore not enough to hide the button; there has to be a site to list.
    signIn({{"localhost", "Active", "u", "p", "10.0.0.9", {}}});
    window->ListPagloomAccounts();
    EXPECT_EQ(window->popAccounts()->count(), 0);
    EXPECT_FALSE(window->PBPagloomSignIn()->isHidden());
    EXPECT_EQ(window->popAccounts()->width(), designedWidth);
    EXPECT_FALSE(window->BTNUpload()->isEnabled()) << "page 2 has nothing to upload to";
}

TEST_F(HostingTargets, SignInOpensTheSettingsSignInPage)
{
    WNDFTPUpload *window = open();
    int shown = 0;
    // The counter stands in for the settings window. Page 2 is chosen by hand first, so that the
    // last check shows the click left the page alone.
    WNDFTPUpload::services().showSignIn = [&] { ++shown; };
    window->TabPanel1()->setCurrentIndex(1);
    window->PBPagloomSignIn()->click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(window->TabPanel1()->currentIndex(), 1);
}
