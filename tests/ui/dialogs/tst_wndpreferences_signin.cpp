// The settings window's sign-in tab against the loopback account services,
// with the password kept in a real Secret Service and hosted sites added to
// the real main window's website list.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "AccountTestTools.h"
#include "KeyringEnvironment.h"
#include "PreferencesTestTools.h"
#include "SecretService.h"
#include "TestSupport.h"
#include "account/CustomcWHMCSSocket.h"
#include "account/mKeyChain.h"
#include "account/mWHMCS.h"
#include "app/App.h"
#include "app/AppHooks.h"
#include "app/Startup.h"
#include "core/Preferences.h"
#include "net/http/mServer.h"
#include "platform/gui/WindowMenuManager.h"
#include "ui/dialogs/WNDPreferences.h"
#include "ui/main/WNDMain.h"
#include "ui/main/cWebSiteList.h"

using AccountTest::Product;
using HttpFixture::Reply;
using PreferencesTest::answerBox;

namespace
{
// One product whose domain the main window's list already holds in the first test, one that is new
// to it and still "Pending", and one without a domain.
const Product kListed {"listed.example", "Active", "site", "ftp pw", "10.0.0.1", {}};
const Product kPendingNew {"new.example", "Pending", "site2", "pw2", "10.0.0.2", {}};
const Product kNoName {"", "Active", "site3", "pw3", "10.0.0.3", {}};

// Reads the real main window, which SetUpTestSuite has to have made first.
QStringList websiteRows()
{
    QStringList rows;
    const cWebSiteList *list = WNDMain::existing()->LSTWebSites();
    for (int row = 0; row < list->ListCount(); ++row)
        rows << list->Cell(row, 0);
    return rows;
}

enum class Look { SignedOut, SigningIn, SignedIn };

// The state is read off the button's text alone; whatever is neither "Sign Out" nor "Cancel"
// counts as signed out.
Look lookOf(const WNDPreferences *window)
{
    if (window->PBSignIn()->text() == u"Sign Out")
        return Look::SignedIn;
    return window->PBSignIn()->text() == u"Cancel" ? Look::SigningIn : Look::SignedOut;
}

// The look's controls as the tab's table has them.
void expectLook(const WNDPreferences *window, Look look)
{
    // The button stays enabled in all three looks, as it leads out of each of them: it starts,
    // cancels or signs out. The wheel shows just while signing in, and the address, password and
    // tick box are locked once signed in, but not during the attempt.
    EXPECT_EQ(lookOf(window), look);
    EXPECT_TRUE(window->PBSignIn()->isEnabled());
    EXPECT_EQ(window->PWWheel()->isVisible(), look == Look::SigningIn);
    EXPECT_EQ(window->txtEmailAddress()->isEnabled(), look != Look::SignedIn);
    EXPECT_EQ(window->txtPassword()->isEnabled(), look != Look::SignedIn);
    EXPECT_EQ(window->chkAddtoKeychain()->isEnabled(), look != Look::SignedIn);
}

// The services and the main window are made once for the suite; preferences, account state and
// server answers are set afresh before each test. A test that needs other answers changes
// s_services after SetUp and before it presses Sign In.
class SignInTab : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_services = new AccountTest::Services;
        // The application's own main window and its wiring of the settings window.
        Startup::_MakeDefaultView();
    }
    static void TearDownTestSuite()
    {
        delete WNDMain::existing();
        delete std::exchange(s_services, nullptr);
    }
    void SetUp() override
    {
        // A skip or a failed ASSERT leaves SetUp early and keeps the test body from running, but
        // TearDown still runs and has to cope with a set-up that stopped halfway.
        if (!TestSupport::onPrivateSessionBus())
            GTEST_SKIP() << TestSupport::whyNoPrivateBus().toStdString();
        ASSERT_TRUE(AccountTest::keyringProblem().isEmpty()) << AccountTest::keyringProblem().toStdString();
        ASSERT_TRUE(s_services->ok()) << s_services->error().toStdString();
        // The reset has to come first: the client area host below is a preference too, and would
        // be lost if the order were reversed.
        Preferences::ResetForTesting();
        mWHMCS::ResetForTesting();
        mKeyChain::serviceName = u"Velmora"_qs;
        s_services->pointSettingsHere();
        Preferences::SetStringValue(u"Pagloom_Client_Area_Host"_qs, u"billing.example"_qs);
        s_services->server().clearRequests();
        // The usual answer: one product, and nothing set for the other service. Tests replace just
        // what they need.
        s_services->billing = AccountTest::xmlReply(AccountTest::productsAnswer({kListed}));
        s_services->api.clear();
        // Counts the calls instead of refreshing anything. The lambda holds this, so TearDown has
        // to take it out again before the fixture object goes.
        WNDPreferences::services().ListPagloomAccounts = [this] { ++refreshes; };
    }
    void TearDown() override
    {
        // The window closes first, while the hook and the preferences it may use are still in
        // place.
        EXPECT_TRUE(PreferencesTest::closeWindow());
        WNDPreferences::services().ListPagloomAccounts = nullptr;
        mWHMCS::ResetForTesting();
        Preferences::ResetForTesting();
    }

    WNDPreferences *openTab()
    {
        // Page 3 holds the sign-in controls. The window is fetched again through existing(), which
        // covers both a new one and one already open.
        WNDPreferences::instance()->ShowTab(3);
        WNDPreferences *window = WNDPreferences::existing();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }
    // Returns straight after the click. The answer comes later through the event loop, so callers
    // wait for the look or for mWHMCS to change.
    void pressSignIn(WNDPreferences *window, const QString &email, const QString &password)
    {
        window->txtEmailAddress()->setText(email);
        window->txtPassword()->setText(password);
        window->PBSignIn()->click();
    }
    // Static, because SetUpTestSuite fills it before there is a fixture object.
    static AccountTest::Services *s_services;
    AccountTest::Desktop desktop;
    int refreshes = 0;
};

AccountTest::Services *SignInTab::s_services = nullptr;
} // namespace

TEST_F(SignInTab, SuccessListsTheProductsAndAddsTheHostedSitesTheListLacks)
{
    WNDMain::existing()->AddnewWebsite(u"listed.example"_qs);
    // The main window lives on from test to test, so its list is compared with this copy and not
    // with a fixed set of rows.
    const QStringList before = websiteRows();
    s_services->billing = AccountTest::xmlReply(AccountTest::productsAnswer({kListed, kPendingNew, kNoName}));
    s_services->api.insert(u"listAddons"_qs,
        AccountTest::xmlReply(
            AccountTest::cpanelAnswer({AccountTest::addOnEntry("sub.listed.example", "public_html/sub"),
                AccountTest::addOnEntry("isted.example", "public_html/isted"),
                AccountTest::addOnEntry("WWW.LISTED.example", "public_html/www"),
                AccountTest::addOnEntry("evil.example/../../x", "public_html/evil"),
                AccountTest::addOnEntry("javascript:alert(1)", "public_html/js")})));
    WNDPreferences *window = openTab();
    expectLook(window, Look::SignedOut);
    window->chkAddtoKeychain()->setChecked(true);

    pressSignIn(window, u"Me@Example.com"_qs, u"s3cret pw"_qs);
    // Nothing has waited since the click, so the look must have changed within the click itself.
    expectLook(window, Look::SigningIn);
    EXPECT_TRUE(mWHMCS::isSigningIn);
    // The address is stored when the button is pressed, ahead of the answer, and keeps its
    // capitals.
    EXPECT_EQ(Preferences::StringValue(u"Email_Account"_qs, {}), u"Me@Example.com");
    ASSERT_TRUE(TestSupport::waitFor([&] { return lookOf(window) == Look::SignedIn; }));
    expectLook(window, Look::SignedIn);
    EXPECT_TRUE(mWHMCS::isSignedIn);
    EXPECT_FALSE(mWHMCS::isSigningIn);

    QStringList accounts;
    for (int i = 0; i < window->popAccounts()->count(); ++i)
        accounts << window->popAccounts()->itemText(i);
    // The accounts are listed in the order of the billing answer. The product without a domain
    // gets a row here, "NO NAME", although it adds no website.
    EXPECT_EQ(accounts, QStringList({u"listed.example"_qs, u"new.example"_qs, u"NO NAME"_qs}));
    EXPECT_EQ(window->popAccounts()->currentIndex(), 0);
    EXPECT_TRUE(window->popAccounts()->isEnabled());
    EXPECT_TRUE(window->PBManageAccount()->isEnabled());
    // A row carries its account as data: row 1 must hold the very pointer that is at place 1 in
    // mFTPAccounts.
    EXPECT_EQ(window->popAccounts()->itemData(1).value<cFTPItemPtr>(), mWHMCS::mFTPAccounts.at(1));

    // Added: a sub-domain, a name that only occurs inside a listed one, and a
    // hosting product's own domain. Not added: the listed site, in other case
    // or with "www.", hostile names, and a product without a domain.
    QStringList added = websiteRows();
    // Removes one match for each earlier row, so a second copy of a site that was already listed
    // would be left over and fail the comparison.
    for (const QString &row : before)
        added.removeOne(row);
    // Sorted, because the order in which sites are added is not part of the test.
    added.sort();
    EXPECT_EQ(
        added, QStringList({u"http://isted.example"_qs, u"http://new.example"_qs, u"http://sub.listed.example"_qs}));
    QString stored;
    // The box was ticked, so the password must be found under the address exactly as it was typed.
    EXPECT_TRUE(mKeyChain::getPassword(u"Me@Example.com"_qs, stored));
    EXPECT_EQ(stored, u"s3cret pw");
    // No publishing window: none is made or refreshed.
    EXPECT_EQ(refreshes, 0);
    EXPECT_FALSE(WindowMenuManager::IsWindowOpenedByTitle(u"Publishing"_qs));

    // Sign Out: signed out at once, "AutoLogin" off in the file, the list kept.
    window->PBSignIn()->click();
    expectLook(window, Look::SignedOut);
    EXPECT_FALSE(mWHMCS::isSignedIn);
    EXPECT_EQ(mWHMCS::mFTPAccounts.size(), 3);
    EXPECT_EQ(window->popAccounts()->count(), 0);
    EXPECT_FALSE(window->popAccounts()->isEnabled());
    EXPECT_FALSE(window->PBManageAccount()->isEnabled());
    ASSERT_TRUE(PreferencesTest::closeWindow());
    expectLook(openTab(), Look::SignedOut);
    Preferences::ResetForTesting();
    Preferences::Load();
    // The fallback passed in is true, so a missing key would fail: false must really be in the
    // file.
    EXPECT_FALSE(Preferences::BooleanValue(u"AutoLogin"_qs, true));
}

TEST_F(SignInTab, AnOpenPublishingWindowIsRefreshedWhetherSitesAreAddedOrNot)
{
    // A bare widget is enough, because an open publishing window is looked up by its title.
    QWidget publishing;
    publishing.setWindowTitle(u"Publishing"_qs);
    publishing.show();
    const QStringList before = websiteRows();
    s_services->billing = AccountTest::xmlReply(AccountTest::productsAnswer({kPendingNew}));
    WNDPreferences *window = openTab();
    // With this off the website list has to stay as it was, and the publishing window must still
    // be refreshed, once.
    window->chkAutoAddPagloomWebsites()->setChecked(false);
    pressSignIn(window, u"me@example.com"_qs, u"pw"_qs);
    ASSERT_TRUE(TestSupport::waitFor([&] { return lookOf(window) == Look::SignedIn; }));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(websiteRows(), before);
}

TEST_F(SignInTab, RefusalsAndFailuresReturnToSignedOut)
{
    const QString couldNot = u"Could not connect to your account."_qs;
    // Provides a port on which nothing listens, for the socket error row. It stays in scope to the
    // end because the rows run in the loop below.
    const TestSupport::ClosedPort closed;
    const quint16 closedPort = closed.port();
    // arrange changes the usual set-up for one row, and answer names the button pressed in the
    // message box. An empty opens means that no page may be opened, and requested says whether the
    // billing service should have seen a request.
    const struct {
        const char *name;
        std::function<void()> arrange;
        const char *email;
        const char *answer; // the box's button
        QString says; // part of the box's text
        QString opens; // the page opened, or ""
        bool requested;
    } cases[] = {
        {"an address without a full stop", [] {}, "me@example", "OK", u"The email address entered is not valid."_qs, {},
            false},
        {"an address without @", [] {}, "me.example.com", "OK", u"The email address entered is not valid."_qs, {},
            false},
        {"a wrong password, then Forgot Password",
            [] {
                s_services->billing = AccountTest::xmlReply(AccountTest::billingError("Email OR Password don't match"));
            },
            "me@example.com", "Forgot Password", u"The email and password entered are not correct."_qs,
            u"https://billing.example/pwreset.php"_qs, true},
        {"a wrong password, then OK",
            [] {
                s_services->billing = AccountTest::xmlReply(AccountTest::billingError("Email OR Password don't match"));
            },
            "me@example.com", "OK", couldNot, {}, true},
        {"a billing error",
            [] { s_services->billing = AccountTest::xmlReply(AccountTest::billingError("Client &lt;Not&gt; Active")); },
            "me@example.com", "OK", couldNot + u"\n\nClient <Not> Active"_qs, {}, true},
        {"no products, answered Yes",
            [] { s_services->billing = AccountTest::xmlReply(AccountTest::productsAnswer({})); }, "me@example.com",
            "Yes", u"You do not have any active accounts."_qs, u"https://billing.example/clientarea.php"_qs, true},
        {"no products, answered No",
            [] { s_services->billing = AccountTest::xmlReply(AccountTest::productsAnswer({})); }, "me@example.com",
            "No", u"You do not have any active accounts."_qs, {}, true},
        {"a socket error",
            [&] {
                // The connection fails here, so no request gets as far as the test server.
                Preferences::SetStringValue(u"Pagloom_Billing_Base"_qs, u"https://127.0.0.1:%1"_qs.arg(closedPort));
            },
            "me@example.com", "OK", couldNot + u"\n\n"_qs + mServer::ReturnSocketError(22), {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Run by hand so that each row starts with the usual answers, fresh preferences and an
        // empty request log; the request count below relies on that. It has to come before
        // arrange, or it would undo the row's changes.
        SetUp();
        c.arrange();
        // SetUp does not touch this list, so pages opened by an earlier row are cleared here.
        desktop.opened.clear();
        WNDPreferences *window = openTab();
        pressSignIn(window, QString::fromUtf8(c.email), u"pw"_qs);
        const QString text = answerBox(window, QString::fromUtf8(c.answer));
        // In the billing error row the service sends "&lt;Not&gt;", and the message must hold the
        // plain text "<Not>".
        EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
        expectLook(window, Look::SignedOut);
        EXPECT_FALSE(mWHMCS::isSigningIn);
        EXPECT_FALSE(mWHMCS::isSignedIn);
        EXPECT_EQ(desktop.opened, c.opens.isEmpty() ? QList<QUrl>() : QList<QUrl>({QUrl(c.opens)}));
        // A malformed address is refused before anything is sent, so those rows count no request;
        // a wrong password costs exactly one.
        EXPECT_EQ(s_services->requestsFor("/whmcs5/actions/client_products").size(), c.requested ? 1 : 0);
        ASSERT_TRUE(PreferencesTest::closeWindow());
    }
}

TEST_F(SignInTab, CancelBeforeTheAnswerSignsNobodyIn)
{
    WNDPreferences *window = openTab();
    window->chkAddtoKeychain()->setChecked(true);
    // Presses the button as soon as the request reaches the server, when it reads "Cancel". With
    // window as the context object, the connection ends with the window.
    const auto connection = QObject::connect(&s_services->server(), &HttpFixture::Server::requestReceived, window,
        [window] { window->PBSignIn()->click(); });
    pressSignIn(window, u"late@example.com"_qs, u"late pw"_qs);
    ASSERT_TRUE(TestSupport::waitFor([&] { return lookOf(window) == Look::SignedOut; }));
    // The button reads "Sign In" again, so a further request that still triggered the click would
    // start a new attempt.
    QObject::disconnect(connection);
    // Leaves time for an answer already on its way, so that the checks below would notice a late
    // sign-in.
    ASSERT_TRUE(s_services->waitForEarlierAnswers());

    expectLook(window, Look::SignedOut);
    EXPECT_FALSE(mWHMCS::isSignedIn);
    EXPECT_FALSE(mWHMCS::isSigningIn);
    EXPECT_TRUE(mWHMCS::mFTPAccounts.isEmpty());
    EXPECT_FALSE(Preferences::BooleanValue(u"AutoLogin"_qs, true));
    QString stored;
    // The box was ticked, but an abandoned attempt must not leave its password in the key store.
    EXPECT_FALSE(mKeyChain::getPassword(u"late@example.com"_qs, stored));
    EXPECT_EQ(PreferencesTest::openBox(window), nullptr);
}

TEST_F(SignInTab, AnAnswerAfterTheWindowClosedSignsInWithoutIt)
{
    WNDPreferences *window = openTab();
    // This is the window's own Cancel, not the one on the sign-in button: the window closes and
    // the request goes on.
    const auto connection = QObject::connect(&s_services->server(), &HttpFixture::Server::requestReceived, window,
        [window] { window->PushButton2()->click(); });
    pressSignIn(window, u"gone@example.com"_qs, u"pw"_qs);
    // The window is going away, so the wait looks at the shared account state and the local
    // pointer is not used again.
    ASSERT_TRUE(TestSupport::waitFor([] { return mWHMCS::isSignedIn; }));
    QObject::disconnect(connection);
    EXPECT_EQ(WNDPreferences::existing(), nullptr);
    EXPECT_FALSE(mWHMCS::isSigningIn);
    EXPECT_TRUE(Preferences::BooleanValue(u"AutoLogin"_qs, false));
}

TEST_F(SignInTab, TheStartUpSignInShowsAsUnderWayAndCancelStopsIt)
{
    Preferences::SetStringValue(u"Email_Account"_qs, u"start@example.com"_qs);
    ASSERT_TRUE(mKeyChain::addPassword(u"start@example.com"_qs, u"kept pw"_qs));
    Reply slow = AccountTest::xmlReply(AccountTest::productsAnswer({kListed}));
    // The stalled reply keeps the sign-in under way while the window is opened and checked.
    slow.stall = true;
    s_services->billing = slow;
    // No settings window is open yet, so the one opened below has to take its look from the shared
    // account state and not from a press of its own button.
    CustomcWHMCSSocket::SignIn(u"start@example.com"_qs, u"kept pw"_qs, true, nullptr);
    ASSERT_TRUE(TestSupport::waitFor([] { return !s_services->server().requests().isEmpty(); }));

    WNDPreferences *window = openTab();
    expectLook(window, Look::SigningIn);
    EXPECT_EQ(window->txtEmailAddress()->text(), u"start@example.com");
    // Nobody typed this: the window has to fetch it from the key store by the stored address.
    EXPECT_EQ(window->txtPassword()->text(), u"kept pw");
    EXPECT_EQ(window->txtPassword()->echoMode(), QLineEdit::Password);
    // The button reads "Cancel" here, so the click stops a sign-in that this window did not start.
    window->PBSignIn()->click();
    expectLook(window, Look::SignedOut);
    EXPECT_FALSE(mWHMCS::isSigningIn);
    EXPECT_FALSE(Preferences::BooleanValue(u"AutoLogin"_qs, true));
}

TEST(EditPreferences, TheMenuItemTwiceGivesOneWindow)
{
    AppHooks::reset();
    App app;
    EXPECT_FALSE(app._EditPreferences_Action());
    QPointer<WNDPreferences> window = WNDPreferences::existing();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    // Marks the window: the second menu action must bring up this one and leave it on the page the
    // user chose.
    window->TabPanel1()->setCurrentIndex(2);
    app._EditPreferences_Action();
    EXPECT_EQ(WNDPreferences::existing(), window.data());
    EXPECT_EQ(window->TabPanel1()->currentIndex(), 2);
    int windows = 0;
    // Hidden windows are left out, so this counts those the user could see.
    for (QWidget *w : QApplication::topLevelWidgets())
        windows += qobject_cast<WNDPreferences *>(w) != nullptr && !w->isHidden();
    EXPECT_EQ(windows, 1);
    // There is no fixture here, so the test closes the window itself.
    EXPECT_TRUE(PreferencesTest::closeWindow());
}
