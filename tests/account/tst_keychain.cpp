/*
 * Checks the password store and its use by the sign-in, against a real Secret Service and in a
 * separate run without one. Each fixture skips its tests in the run that does not suit it. The
 * store lives as long as the test program and is not emptied between tests, so the tests use
 * different account names to stay apart.
 */
#include <gtest/gtest.h>

#include "KeyringEnvironment.h"
#include "SecretService.h"
#include "SignInFixture.h"
#include "account/mKeyChain.h"
#include "account/mWHMCS.h"

using AccountTest::Product;

namespace
{
const Product kSite {"site.example", "Active", "u", "p", "10.0.0.9", {}};

class Keyring : public SignInTest
{
protected:
    void SetUp() override
    {
        SignInTest::SetUp();
        // Without a private bus the test is skipped, but with one a store that is not up counts as
        // a failure, so a broken keyring cannot pass as a skip.
        const QString problem = AccountTest::keyringProblem();
        if (!TestSupport::onPrivateSessionBus())
            GTEST_SKIP() << problem.toStdString();
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }
};

// The run without a Secret Service in the session (VELMORA_TEST_NO_KEYRING=1).
class NoKeyring : public SignInTest
{
protected:
    void SetUp() override
    {
        SignInTest::SetUp();
        if (!AccountTest::runWithoutKeyring())
            GTEST_SKIP() << "runs in the program's run without a keyring";
    }
};

QString stored(const QString &account)
{
    QString password = u"untouched"_qs;
    return mKeyChain::getPassword(account, password) ? password : QString(u"<none>"_qs);
}
} // namespace

TEST_F(Keyring, AddFindReplaceDelete)
{
    EXPECT_TRUE(mKeyChain::keyChainAvailable());
    const QString plain = u"me@example.com"_qs;
    // The account name is taken as typed: blanks and capitals make another item.
    const QString typed = u" Me@Example.COM "_qs;
    // The steps run in order on the same store, and each row gives the answer of its call and what
    // both names hold afterwards. Deleting plain, for example, must leave "other" under the typed
    // name, and deleting it again must answer false. Storing an empty password makes an item that
    // holds an empty text; it does not delete.
    const struct {
        const char *step;
        std::function<bool()> run;
        bool answer;
        const char *plainHolds;
        const char *typedHolds;
    } steps[] = {
        {"add", [&] { return mKeyChain::addPassword(plain, u"first"_qs); }, true, "first", "<none>"},
        {"replace", [&] { return mKeyChain::addPassword(plain, u"sec ond é"_qs); }, true, "sec ond é", "<none>"},
        {"add typed", [&] { return mKeyChain::addPassword(typed, u"other"_qs); }, true, "sec ond é", "other"},
        {"delete", [&] { return mKeyChain::deletePassword(plain); }, true, "<none>", "other"},
        {"delete again", [&] { return mKeyChain::deletePassword(plain); }, false, "<none>", "other"},
        {"delete no name", [&] { return mKeyChain::deletePassword(QString()); }, false, "<none>", "other"},
        {"store empty", [&] { return mKeyChain::addPassword(plain, QString()); }, true, "", "other"},
    };
    for (const auto &s : steps) {
        EXPECT_EQ(s.run(), s.answer) << s.step;
        EXPECT_EQ(stored(plain), QString::fromUtf8(s.plainHolds)) << s.step;
        EXPECT_EQ(stored(typed), QString::fromUtf8(s.typedHolds)) << s.step;
    }
    EXPECT_EQ(AccountTest::storedItems(u"Velmora"_qs, typed), 1);
    EXPECT_EQ(stored(QString()), u"<none>");
    // Another service name sees none of them.
    mKeyChain::serviceName = u"Velmora Test Other"_qs;
    // The changed service name is static and outlives this test; the fixture's SetUp sets it back
    // for the next one.
    EXPECT_EQ(stored(typed), u"<none>");
}

TEST_F(Keyring, BytesComeBackUnchanged)
{
    // The length is given because the third byte is zero and would otherwise end the text after
    // two bytes. Some of the bytes are not valid UTF-8, so a detour through QString would change
    // them.
    const QByteArray bytes("\xff\xfe\x00 pw \xc3\x28\x80", 10);
    ASSERT_TRUE(mKeyChain::addPassword(u"bytes@example.com"_qs, bytes));
    QByteArray back = "untouched";
    ASSERT_TRUE(mKeyChain::getPassword(u"bytes@example.com"_qs, back));
    EXPECT_EQ(back, bytes);
    QByteArray none = "untouched";
    EXPECT_FALSE(mKeyChain::getPassword(u"nobody@example.com"_qs, none));
    // A failed lookup must leave the caller's buffer as it was.
    EXPECT_EQ(none, "untouched");
}

TEST_F(Keyring, SignInsKeepOneItemWithTheLaterPasswordUnlessTold)
{
    services().billing = HttpFixture::Reply::text(AccountTest::productsAnswer({kSite}), "text/xml");
    const QString email = u"Keep@Example.com"_qs;
    // The rows build on each other. The second sign-in replaces the first password, so the count
    // stays 1; the third does not save and removes the stored item; the fourth finds nothing to
    // remove and must still succeed.
    const struct {
        const char *password;
        bool save;
        const char *holds;
        int items;
    } signIns[] = {
        {"first pw", true, "first pw", 1},
        {"second pw", true, "second pw", 1},
        {"third pw", false, "<none>", 0},
        {"fourth pw", false, "<none>", 0},
    };
    for (const auto &s : signIns) {
        ASSERT_TRUE(signIn(email, QString::fromUtf8(s.password), s.save, &receiver)) << s.password;
        // The receiver collects messages over all the rows, so only the last one belongs to this
        // sign-in.
        ASSERT_EQ(receiver.names().last(), u"Retreived_Products") << s.password;
        EXPECT_EQ(stored(email), QString::fromUtf8(s.holds)) << s.password;
        EXPECT_EQ(AccountTest::storedItems(u"Velmora"_qs, email), s.items) << s.password;
    }
    EXPECT_TRUE(mWHMCS::isSignedIn);
}

TEST_F(NoKeyring, EveryFunctionSaysNoAndTheSignInStillSucceeds)
{
    EXPECT_FALSE(mKeyChain::keyChainAvailable());
    EXPECT_FALSE(mKeyChain::addPassword(u"me@example.com"_qs, u"pw"_qs));
    EXPECT_EQ(stored(u"me@example.com"_qs), u"<none>");
    EXPECT_FALSE(mKeyChain::deletePassword(u"me@example.com"_qs));

    services().billing = HttpFixture::Reply::text(AccountTest::productsAnswer({kSite}), "text/xml");
    ASSERT_TRUE(signIn(u"me@example.com"_qs, u"pw"_qs, true, &receiver));
    // The whole list is compared: a password that could not be saved must not add a message of its
    // own.
    EXPECT_EQ(receiver.names(), QStringList({u"Retreived_Products"_qs}));
    EXPECT_TRUE(mWHMCS::isSignedIn);
    EXPECT_EQ(mWHMCS::mFTPAccounts.size(), 1);
}
