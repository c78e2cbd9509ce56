// The shell's hooks as the account fills them: start-up signs in by itself
// with the password the credential store holds for "Email_Account", and not
// without one.

#include <gtest/gtest.h>

#include "AccountTestTools.h"
#include "KeyringEnvironment.h"
#include "SecretService.h"
#include "TestSupport.h"
#include "account/mKeyChain.h"
#include "account/mWHMCS.h"
#include "app/App.h"
#include "app/AppHooks.h"
#include "core/Preferences.h"

TEST(StartupSignIn, SignsInWithAStoredPasswordNotWithout)
{
    // Passwords are written and deleted below, so the test runs only on a session bus of its own.
    if (!TestSupport::onPrivateSessionBus())
        GTEST_SKIP() << TestSupport::whyNoPrivateBus().toStdString();
    ASSERT_TRUE(AccountTest::keyringProblem().isEmpty()) << AccountTest::keyringProblem().toStdString();
    AccountTest::Services services;
    ASSERT_TRUE(services.ok()) << services.error().toStdString();
    services.billing = HttpFixture::Reply::text(
        AccountTest::productsAnswer({{"site.example", "Active", "u", "p", "10.0.0.1", {}}}), "text/xml");
    AccountTest::Desktop desktop;

    const QString email = u"start@example.com"_qs;
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored" : "not stored");
        Preferences::ResetForTesting();
        mWHMCS::ResetForTesting();
        services.server().clearRequests();
        Preferences::SetBooleanValue(u"AutoLogin"_qs, true);
        Preferences::SetBooleanValue(u"Check_Version"_qs, false);
        Preferences::SetStringValue(u"Email_Account"_qs, email);
        // The reset above wiped the service addresses as well, so they are set again before
        // saving.
        services.pointSettingsHere();
        Preferences::Save();
        // With the memory emptied after the save, start-up has to find its settings in the file.
        Preferences::ResetForTesting();

        AppHooks::reset();
        // Replaces the update check with one that does nothing, so it cannot add to the requests
        // counted below.
        AppHooks::hooks().startUpdateCheck = [](const QString &, const QString &) {};
        // The password has to be filed under the name that start-up will use. The name is cleared
        // again afterwards, so finding it later proves that Event_Open set it.
        mKeyChain::serviceName = u"Velmora"_qs;
        if (stored)
            ASSERT_TRUE(mKeyChain::addPassword(email, u"kept pw"_qs));
        else
            mKeyChain::deletePassword(email);
        mKeyChain::serviceName.clear();

        App app;
        app.Event_Open();
        EXPECT_EQ(mKeyChain::serviceName, u"Velmora");
        // Read before the wait that lets answers in, so a sign-in that has begun still shows as
        // running.
        EXPECT_EQ(mWHMCS::isSigningIn, stored);
        if (stored) {
            ASSERT_TRUE(TestSupport::waitFor([] { return !mWHMCS::isSigningIn; }));
            EXPECT_TRUE(mWHMCS::isSignedIn);
            const auto billing = services.requestsFor("/whmcs5/actions/client_products");
            ASSERT_EQ(billing.size(), 1);
            EXPECT_EQ(AccountTest::formOf(billing.first()).value(u"password2"_qs), u"kept pw");
            EXPECT_EQ(AccountTest::formOf(billing.first()).value(u"email"_qs), email);
        } else {
            EXPECT_TRUE(services.server().requests().isEmpty());
        }
    }
    // Hooks and settings are static and would carry over into later tests.
    AppHooks::reset();
    Preferences::ResetForTesting();
}
