/*
 * Gives each sign-in test a clean start while the loopback server is shared by the suite, since
 * making certificates and listening once is enough. SetUp clears the settings, the account state,
 * the recorded requests, the replies and the debug log; signIn then runs one client from creation
 * to deletion.
 */
#include "SignInFixture.h"

#include "account/mKeyChain.h"
#include "account/mWHMCS.h"
#include "core/Preferences.h"
#include "platform/RuntimeExceptionPlus.h"

std::unique_ptr<AccountTest::Services> SignInTest::s_services;

void SignInTest::SetUpTestSuite()
{
    s_services = std::make_unique<AccountTest::Services>();
}

void SignInTest::TearDownTestSuite()
{
    s_services.reset();
}

void SignInTest::SetUp()
{
    ASSERT_TRUE(s_services->ok()) << s_services->error().toStdString();
    Preferences::ResetForTesting();
    mWHMCS::ResetForTesting();
    mKeyChain::serviceName = QStringLiteral("Velmora");
    // This has to follow the settings reset above, which drops the endpoints that the Services
    // constructor had set.
    s_services->pointSettingsHere();
    s_services->server().clearRequests();
    s_services->billing = HttpFixture::Reply::text(AccountTest::productsAnswer({}), "text/xml");
    s_services->api.clear();
    RuntimeExceptionPlus::ClearDebugLog();
}

void SignInTest::TearDown()
{
    mWHMCS::ResetForTesting();
    Preferences::ResetForTesting();
}

bool SignInTest::signIn(const QString &email, const QString &password, bool save, mCallBack *caller,
    const std::function<void(CustomcWHMCSSocket &)> &setUp)
{
    auto *client = new CustomcWHMCSSocket;
    // The client is not deleted here: it is expected to delete itself when the sign-in ends. The
    // guard is taken before LogIn so that the wait notices this however early it happens.
    QPointer<QObject> guard(client);
    if (setUp)
        setUp(*client);
    client->LogIn(email, password, save, caller);
    return AccountTest::waitUntilGone(guard);
}

void SignInTest::expectNotLogged(const QStringList &secrets) const
{
    const QString log = RuntimeExceptionPlus::GetDebugLog();
    for (const QString &secret : secrets)
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
}
