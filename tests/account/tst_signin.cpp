/*
 * Runs whole sign-ins against scripted services and checks what they leave behind: the static
 * mWHMCS state, the AutoLogin setting and the message the receiver gets. A sign-in asks billing
 * for the products first, then makes an add-on pass and a mail pass over the publishable ones, and
 * replaces the product list. A billing refusal, a failed request, a cancel and a failed hosting
 * call each leave a different mix of that state, and the tests pin down which. Because the state
 * is static, tests that run several cases call SetUp again before each one.
 */
#include <gtest/gtest.h>

#include "AccountTestTools.h"
#include "SignInFixture.h"
#include "TestSupport.h"
#include "account/cWHMCSSocket.h"
#include "account/mKeyChain.h"
#include "account/mWHMCS.h"
#include "core/Preferences.h"
#include "platform/RuntimeExceptionPlus.h"

using AccountTest::Product;

namespace
{
// Of these three only kPublishable leads to hosting requests: kPending has full login data but is
// not active, and kNoDomainProduct is active but has no domain. The second password is built from
// characters that have a meaning in a form body.
const Product kPending {"first.example", "Pending", "u1", "pw1", "10.0.0.1", {}};
const Product kPublishable {"second.example", "Active", "u2", "pw2+&= x", "10.0.0.2",
    "<serverhostname>host2.example</serverhostname><regdate>2020-01-02</regdate>"
    "<nextduedate>2025-06-30</nextduedate><billingcycle>Annually</billingcycle>"
    "<disklimit>5000</disklimit><diskusage>1200</diskusage>"};
const Product kNoDomainProduct {"", "Active", "u3", "pw3", "10.0.0.3", {}};

// Stands for the list of a previous sign-in. Its presence or absence afterwards tells a list that
// was replaced from one that was left alone.
cFTPItemPtr earlierProduct()
{
    auto item = std::make_shared<cFTPItem>();
    item->Server = u"earlier.example"_qs;
    return item;
}

// The saved settings file, read back.
bool savedAutoLogin()
{
    // Dropping the values in memory forces the read to come from the file. It also discards the
    // settings a test has made, so this is called after the other checks on them.
    Preferences::ResetForTesting();
    Preferences::Load();
    return Preferences::BooleanValue(u"AutoLogin"_qs, false);
}
} // namespace

TEST_F(SignInTest, ThreeProductsOnlyTheSecondPublishable)
{
    services().billing = AccountTest::xmlReply(AccountTest::productsAnswer({kPending, kPublishable, kNoDomainProduct}));
    services().api.insert(u"listAddons"_qs,
        AccountTest::xmlReply(
            AccountTest::cpanelAnswer({AccountTest::addOnEntry("addon1.example", "public_html/addon1"),
                AccountTest::addOnEntry("addon2.example", "public_html/addon2")})));
    // The entry "second" has no domain part and is not taken as an email account, so two entries
    // yield one account.
    services().api.insert(u"listMail"_qs,
        AccountTest::xmlReply(
            AccountTest::cpanelAnswer({AccountTest::mailEntry("info@second.example", "info@second.example"),
                AccountTest::mailEntry("second", "second")})));
    mWHMCS::mFTPAccounts << earlierProduct();
    // Holds "=", "&", "+", a space and a letter outside ASCII, each of which is altered or lost if
    // the form is encoded carelessly.
    const QString password = u"s3cr=t&pass+word é"_qs;
    QStringList statuses;

    ASSERT_TRUE(signIn(u"Me@Example.com"_qs, password, false, &receiver, [&](CustomcWHMCSSocket &client) {
        // Connected before the sign-in begins, so that the first status, "Client products", is
        // caught too.
        QObject::connect(&client, &cWHMCSSocket::StatusChange, [&](const QString &s) { statuses << s; });
    }));

    // The billing request: the two fields, every character percent-encoded.
    const auto billing = services().requestsFor("/whmcs5/actions/client_products");
    ASSERT_EQ(billing.size(), 1);
    EXPECT_EQ(billing.first().method, "POST");
    EXPECT_EQ(billing.first().header("Content-Type"), "application/x-www-form-urlencoded");
    const auto form = AccountTest::formOf(billing.first());
    EXPECT_EQ(form.value(u"email"_qs), u"Me@Example.com");
    EXPECT_EQ(form.value(u"password2"_qs), password);
    EXPECT_EQ(form.size(), 2);
    // The parsed form is already decoded, so the raw body is looked at as well: "=" must travel as
    // %3D, "&" as %26 and "+" as %2B. The check stops before the space.
    EXPECT_TRUE(billing.first().body.contains("password2=s3cr%3Dt%26pass%2Bword")) << billing.first().body.constData();

    // Exactly one add-on and one mail request, both for the second product.
    const auto addOnCalls = services().apiCalls(u"listAddons"_qs);
    const auto mailCalls = services().apiCalls(u"listMail"_qs);
    ASSERT_EQ(addOnCalls.size(), 1);
    ASSERT_EQ(mailCalls.size(), 1);
    for (const auto &call : {addOnCalls.first(), mailCalls.first()}) {
        EXPECT_EQ(call.value(u"u"_qs), u"u2");
        EXPECT_EQ(call.value(u"p"_qs), u"pw2+&= x");
        EXPECT_EQ(call.value(u"host"_qs), u"10.0.0.2");
        // The fourth field is the function name by which apiCalls picked the request.
        EXPECT_EQ(call.size(), 4);
    }
    // One billing, one add-on and one mail request; anything sent for the first or third product
    // would raise the count.
    EXPECT_EQ(services().server().requests().size(), 3);

    // Three and not four: the earlier product is gone, and products that got no hosting request
    // are still listed.
    ASSERT_EQ(mWHMCS::mFTPAccounts.size(), 3);
    const cFTPItemPtr first = mWHMCS::mFTPAccounts.at(0);
    const cFTPItemPtr second = mWHMCS::mFTPAccounts.at(1);
    const cFTPItemPtr third = mWHMCS::mFTPAccounts.at(2);
    EXPECT_EQ(first->Server, u"first.example");
    EXPECT_TRUE(first->addOnDomains.isEmpty());
    // The first product carries no extra elements, so these are the fallbacks: "0" for the billing
    // cycle, no date, and the domain as host name.
    EXPECT_EQ(first->billingCycle, u"0");
    EXPECT_FALSE(first->registrationDate.has_value());
    EXPECT_EQ(first->serverHostName, u"first.example");

    EXPECT_EQ(second->serverHostName, u"host2.example");
    EXPECT_EQ(second->billingCycle, u"Annually");
    EXPECT_EQ(second->registrationDate, QDate(2020, 1, 2));
    EXPECT_EQ(second->nextDueDate, QDate(2025, 6, 30));
    EXPECT_EQ(second->diskSpaceTotal, 5000);
    EXPECT_EQ(second->diskSpaceUsed, 1200);
    ASSERT_EQ(second->addOnDomains.size(), 2);
    const struct {
        const char *server;
        const char *folder;
    } addOns[] = {{"addon1.example", "public_html/addon1"}, {"addon2.example", "public_html/addon2"}};
    // An add-on domain brings only its own name and folder. Login, password, address and host name
    // are copied from the product it belongs to, and the status stays empty.
    for (int i = 0; i < 2; ++i) {
        const cFTPItemPtr addOn = second->addOnDomains.at(i);
        EXPECT_EQ(addOn->Server, QString::fromUtf8(addOns[i].server));
        EXPECT_EQ(addOn->directoryPath, QString::fromUtf8(addOns[i].folder));
        EXPECT_EQ(addOn->userName, u"u2");
        EXPECT_EQ(addOn->password, u"pw2+&= x");
        EXPECT_EQ(addOn->serverIP, u"10.0.0.2");
        EXPECT_EQ(addOn->serverHostName, u"host2.example");
        EXPECT_TRUE(addOn->status.isEmpty());
    }
    ASSERT_EQ(second->emailAccounts.size(), 1);
    EXPECT_EQ(second->emailAccounts.first()->Email, u"info@second.example");

    // With neither a domain nor a host name in the answer, fixed texts fill both fields.
    EXPECT_EQ(third->Server, cFTPItem::kNoDomain());
    EXPECT_EQ(third->serverHostName, u"NO NAME");
    for (const cFTPItemPtr &p : mWHMCS::mFTPAccounts)
        EXPECT_EQ(p->directoryPath, u"public_html");

    EXPECT_TRUE(mWHMCS::isSignedIn);
    EXPECT_FALSE(mWHMCS::isSigningIn);
    ASSERT_EQ(receiver.names(), QStringList({u"Retreived_Products"_qs}));
    EXPECT_EQ(receiver.messages.first().second, QVariant(QString()));
    EXPECT_EQ(statuses, QStringList({u"Client products"_qs, u"Domain addons"_qs, u"Email accounts"_qs}));
    EXPECT_TRUE(desktop.messages.isEmpty());
    expectNotLogged({password, u"pw2+&= x"_qs});
    // Comes last because savedAutoLogin() throws away the settings in memory.
    EXPECT_TRUE(savedAutoLogin());
}

TEST_F(SignInTest, AnAccountWithoutProducts)
{
    // The count says 2 but both entries are empty. They must be skipped, so that this answer is
    // treated like one with no products at all.
    const QByteArray emptyEntries = "<?xml version=\"1.0\"?><whmcsapi><action>getclientsproducts</action>"
                                    "<result>success</result><numreturned>2</numreturned>"
                                    "<products><product/><product></product></products></whmcsapi>";
    for (const QByteArray &answer : {AccountTest::productsAnswer({}), emptyEntries}) {
        SetUp();
        services().billing = AccountTest::xmlReply(answer);
        mWHMCS::mFTPAccounts << earlierProduct();
        // Starts from false, so that true in the saved file can only come from the sign-in. The
        // setting is turned on even though the account does not count as signed in.
        Preferences::SetBooleanValue(u"AutoLogin"_qs, false);
        ASSERT_TRUE(signIn(u"none@example.com"_qs, u"pw"_qs, false, &receiver));
        EXPECT_TRUE(mWHMCS::mFTPAccounts.isEmpty());
        EXPECT_FALSE(mWHMCS::isSignedIn);
        EXPECT_FALSE(mWHMCS::isSigningIn);
        ASSERT_EQ(receiver.names(), QStringList({u"NoWHMCSProducts"_qs}));
        EXPECT_EQ(receiver.messages.first().second, QVariant(u"none@example.com"_qs));
        EXPECT_TRUE(services().requestsFor("/cpanelAPI/api.php").isEmpty());
        EXPECT_TRUE(savedAutoLogin());
        receiver.messages.clear();
    }
}

TEST_F(SignInTest, BillingRefusalsErrorsAndUnreadableAnswers)
{
    const QString unreadable = cWHMCSSocket::kUnreadableAnswer();
    // The body decides the outcome, not the HTTP status: 502 and 503 give the same message as an
    // unreadable 200. A billing error is passed on with its own text, except for the wrong
    // password phrase, which is matched in any letter case and sent without a value.
    const struct {
        const char *name;
        QByteArray body;
        int status;
        const char *message;
        QString value;
    } cases[] = {
        {"wrong password in other case", AccountTest::billingError("email or password DON'T MATCH"), 200,
            "WHMCSWrongPassword", QString()},
        {"billing error", AccountTest::billingError("Client Not Active"), 200, "WHMCSError", u"Client Not Active"_qs},
        {"not XML", "Service Unavailable <", 503, "WHMCSError", unreadable},
        {"an HTML error page", "<html><head><title>502</title></head><body><h1>Bad Gateway</h1></body></html>", 502,
            "WHMCSError", unreadable},
        {"an empty body", "", 200, "WHMCSError", unreadable},
        {"an unknown action", "<whmcsapi><action>getclientsdomains</action><result>success</result></whmcsapi>", 200,
            "WHMCSError", unreadable},
        {"no count of products",
            "<whmcsapi><action>getclientsproducts</action><result>success</result><numreturned/></whmcsapi>", 200,
            "WHMCSError", unreadable},
        {"products missing", "<whmcsapi><action>getclientsproducts</action><numreturned>1</numreturned></whmcsapi>",
            200, "WHMCSError", unreadable},
        {"neither products nor error", "<whmcsapi><result>success</result><message>fine</message></whmcsapi>", 200,
            "WHMCSError", unreadable},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        services().billing = AccountTest::xmlReply(c.body, c.status);
        // Set beforehand to show that a refusal signs the user out.
        mWHMCS::isSignedIn = true;
        const cFTPItemPtr earlier = earlierProduct();
        mWHMCS::mFTPAccounts << earlier;
        Preferences::SetBooleanValue(u"AutoLogin"_qs, false);
        ASSERT_TRUE(signIn(u"me@example.com"_qs, u"pw"_qs, true, &receiver));
        ASSERT_EQ(receiver.names(), QStringList({QString::fromUtf8(c.message)}));
        EXPECT_EQ(receiver.messages.first().second, QVariant(c.value));
        EXPECT_FALSE(mWHMCS::isSignedIn);
        EXPECT_FALSE(mWHMCS::isSigningIn);
        // The list compares shared pointers, so this demands the very same item and not an equal
        // copy. A refusal signs out but keeps the products.
        EXPECT_EQ(mWHMCS::mFTPAccounts, cFTPItemList({earlier}));
        // The default is true on purpose: a setting that had been removed would fail here and not
        // pass as false.
        EXPECT_FALSE(Preferences::BooleanValue(u"AutoLogin"_qs, true));
        EXPECT_TRUE(services().requestsFor("/cpanelAPI/api.php").isEmpty());
        receiver.messages.clear();
    }
}

TEST_F(SignInTest, HostingAPIFailuresLeaveTheChainGoing)
{
    Product alsoPublishable = kPublishable;
    alsoPublishable.domain = "third.example";
    alsoPublishable.username = "u4";
    services().billing = AccountTest::xmlReply(AccountTest::productsAnswer({kPublishable, alsoPublishable}));

    // A status 500 ends the add-on pass at once; the mail pass still asks each product.
    services().api.insert(u"listAddons"_qs, AccountTest::xmlReply(AccountTest::cpanelAnswer({}), 500));
    services().api.insert(u"listMail"_qs, AccountTest::xmlReply("not xml at all"));
    ASSERT_TRUE(signIn(u"me@example.com"_qs, u"pw"_qs, false, &receiver));
    EXPECT_EQ(services().apiCalls(u"listAddons"_qs).size(), 1);
    // Unreadable XML for the first product does not stop the second from being asked.
    EXPECT_EQ(services().apiCalls(u"listMail"_qs).size(), 2);
    EXPECT_EQ(receiver.names(), QStringList({u"Retreived_Products"_qs}));
    EXPECT_EQ(mWHMCS::mFTPAccounts.size(), 2);
    const QString log = RuntimeExceptionPlus::GetDebugLog();
    EXPECT_TRUE(log.contains(u"/cpanelAPI/api.php error: 500"_qs)) << log.toStdString();
    // One log entry matches the single add-on call made before that pass ended.
    EXPECT_EQ(log.count(u"error: 500"_qs), 1);

    // Answers that hold the error marker add nothing, whatever data they carry.
    SetUp();
    services().billing = AccountTest::xmlReply(AccountTest::productsAnswer({kPublishable, alsoPublishable}));
    services().api.insert(u"listAddons"_qs,
        AccountTest::xmlReply("<cpanelresult><data><result>0</result><reason>Access denied</reason></data>"
                              "<error>Access denied</error><event><result>1</result></event></cpanelresult>"));
    // The marker is written "Error" here and "error" in the add-on answer; both spellings count.
    // The mail entry beside it is well formed, so only the marker can keep it out of the list.
    services().api.insert(u"listMail"_qs,
        AccountTest::xmlReply("<cpanelresult><Error>quota</Error>" + QByteArray("<data>") +
            AccountTest::mailEntry("a@second.example", "a@second.example") +
            "</data><event><result>1</result></event></cpanelresult>"));
    ASSERT_TRUE(signIn(u"me@example.com"_qs, u"pw"_qs, false, &receiver));
    // Unlike a status 500, an error inside the answer does not end the pass: both products are
    // asked.
    EXPECT_EQ(services().apiCalls(u"listAddons"_qs).size(), 2);
    EXPECT_EQ(services().apiCalls(u"listMail"_qs).size(), 2);
    ASSERT_EQ(mWHMCS::mFTPAccounts.size(), 2);
    for (const cFTPItemPtr &p : mWHMCS::mFTPAccounts) {
        EXPECT_TRUE(p->addOnDomains.isEmpty());
        EXPECT_TRUE(p->emailAccounts.isEmpty());
    }
    // Two products with two failing passes make four error answers, but each product gets just one
    // box.
    EXPECT_EQ(desktop.messages,
        QStringList({u"Your password for second.example has changed, please enter your password for that domain."_qs,
            u"Your password for third.example has changed, please enter your password for that domain."_qs}));
    EXPECT_TRUE(mWHMCS::isSignedIn);
}

TEST_F(SignInTest, AnAddOnListLongerThanAThousandEntriesIsReadWhole)
{
    QList<QByteArray> entries;
    // Goes 205 entries past a thousand, so a reader that stopped at that limit would come up
    // short.
    for (int i = 0; i < 1205; ++i)
        entries << AccountTest::addOnEntry(
            "a" + QByteArray::number(i) + ".example", "public_html/" + QByteArray::number(i));
    services().billing = AccountTest::xmlReply(AccountTest::productsAnswer({kPublishable}));
    services().api.insert(u"listAddons"_qs, AccountTest::xmlReply(AccountTest::cpanelAnswer(entries)));
    // No receiver is given: the sign-in has to finish and fill the list without one.
    ASSERT_TRUE(signIn(u"me@example.com"_qs, u"pw"_qs, false, nullptr));
    ASSERT_EQ(mWHMCS::mFTPAccounts.size(), 1);
    const cFTPItemList &addOns = mWHMCS::mFTPAccounts.first()->addOnDomains;
    ASSERT_EQ(addOns.size(), 1205);
    // Index 999 is the thousandth entry and a1204 the last, so the order holds across the limit
    // with nothing skipped or doubled.
    EXPECT_EQ(addOns.at(999)->Server, u"a999.example");
    EXPECT_EQ(addOns.last()->Server, u"a1204.example");
}

TEST_F(SignInTest, EveryFailedRequestEndsTheSignInWithItsCode)
{
    const TestSupport::ClosedPort closed;
    const quint16 closedPort = closed.port();
    HttpFixture::Server plain;
    ASSERT_TRUE(plain.listenPlain());
    // The one-second stall limit belongs only to the case that waits for it. The others get 30
    // seconds, so that their own error arrives before the stall timer can report code 2.
    const struct {
        const char *name;
        std::function<void()> arrange;
        qint64 stallSeconds;
        qint64 code;
    } cases[] = {
        {"a stalled answer", [&] { services().billing.stall = true; }, 1, 2},
        {"a closed port",
            [&] {
                Preferences::SetStringValue(u"Pagloom_Billing_Base"_qs, u"https://127.0.0.1:%1"_qs.arg(closedPort));
            },
            30, 22},
        {"an untrusted certificate", [] { Preferences::SetStringValue(u"Pagloom_Trusted_CA_File"_qs, QString()); }, 30,
            101},
        {"an address that is not https",
            [&] { Preferences::SetStringValue(u"Pagloom_Billing_Base"_qs, plain.url(QString())); }, 30, 107},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Has to follow SetUp, which would otherwise put back the settings that the case changes.
        c.arrange();
        mWHMCS::isSignedIn = true;
        QStringList statuses;
        ASSERT_TRUE(signIn(u"me@example.com"_qs, u"pw"_qs, true, &receiver, [&](CustomcWHMCSSocket &client) {
            client.StallTimeoutSeconds = c.stallSeconds;
            QObject::connect(&client, &cWHMCSSocket::StatusChange, [&](const QString &s) { statuses << s; });
        }));
        ASSERT_EQ(receiver.names(), QStringList({u"Error"_qs}));
        EXPECT_EQ(receiver.messages.first().second.toLongLong(), c.code);
        // toLongLong() also converts other number types and text, so the stored type is checked on
        // its own.
        EXPECT_EQ(receiver.messages.first().second.typeId(), QMetaType::LongLong);
        EXPECT_FALSE(mWHMCS::isSigningIn);
        // A failed request leaves the earlier signed-in state alone, whereas a refusal by billing
        // clears it.
        EXPECT_TRUE(mWHMCS::isSignedIn);
        EXPECT_FALSE(Preferences::BooleanValue(u"AutoLogin"_qs, false));
        ASSERT_FALSE(statuses.isEmpty());
        EXPECT_TRUE(statuses.last().startsWith(u"Error: "_qs));
        receiver.messages.clear();
    }
    // The plain server lives through every case, and its empty list shows that the address without
    // https was turned down before any request was sent.
    EXPECT_TRUE(plain.requests().isEmpty());
}

TEST_F(SignInTest, CancelThenTheAnswerChangesNothing)
{
    services().billing = AccountTest::xmlReply(AccountTest::productsAnswer({kPublishable}));
    // The client goes away by itself after the cancel. The guarded pointer turns null at that
    // moment, so a later request signal does not touch a deleted object.
    QPointer<CustomcWHMCSSocket> client = new CustomcWHMCSSocket;
    // Cancels at the point where the request has arrived but its answer has not been handled,
    // which is the narrowest window for a late answer.
    const auto connection = QObject::connect(
        &services().server(), &HttpFixture::Server::requestReceived, [&](const HttpFixture::Received &) {
            if (client)
                client->Cancel();
        });
    client->LogIn(u"cancel@example.com"_qs, u"pw"_qs, true, &receiver);
    EXPECT_TRUE(mWHMCS::isSigningIn);
    ASSERT_TRUE(AccountTest::waitUntilGone(QPointer<QObject>(client.data())));
    QObject::disconnect(connection);

    // Without this wait the checks below could pass merely because the answer had not come yet.
    ASSERT_TRUE(services().waitForEarlierAnswers());

    EXPECT_TRUE(receiver.messages.isEmpty());
    EXPECT_TRUE(services().requestsFor("/cpanelAPI/api.php").isEmpty());
    EXPECT_TRUE(mWHMCS::isSigningIn); // the window that cancelled clears it
    EXPECT_FALSE(mWHMCS::isSignedIn);
    EXPECT_TRUE(mWHMCS::mFTPAccounts.isEmpty());
    EXPECT_FALSE(Preferences::BooleanValue(u"AutoLogin"_qs, false));
    QString stored;
    // This address is used in no other test here, so a password found under it could only come
    // from the cancelled sign-in.
    EXPECT_FALSE(mKeyChain::getPassword(u"cancel@example.com"_qs, stored));
}

TEST_F(SignInTest, ACallerThatWentAwayHearsNothingWhileTheAccountChanges)
{
    services().billing = AccountTest::xmlReply(AccountTest::productsAnswer({kPublishable}));
    auto *gone = new AccountTest::Receiver;
    // The receiver is deleted in the middle of the sign-in. The exchange leaves null behind, so
    // the add-on and mail requests that follow delete nothing a second time.
    const auto connection = QObject::connect(&services().server(), &HttpFixture::Server::requestReceived,
        [&](const HttpFixture::Received &) { delete std::exchange(gone, nullptr); });
    ASSERT_TRUE(signIn(u"me@example.com"_qs, u"pw"_qs, false, gone));
    QObject::disconnect(connection);
    // Confirms that the receiver really was deleted while the sign-in was running.
    EXPECT_EQ(gone, nullptr);
    EXPECT_TRUE(mWHMCS::isSignedIn);
    EXPECT_FALSE(mWHMCS::isSigningIn);
    EXPECT_EQ(mWHMCS::mFTPAccounts.size(), 1);

    // A caller that is no QObject cannot be guarded, so it is refused.
    struct Plain final : mCallBack {
        bool SendMessage(const QString &, const QVariant &) override { return true; }
    } plain;
    auto *client = new CustomcWHMCSSocket;
    EXPECT_THROW(client->LogIn(u"me@example.com"_qs, u"pw"_qs, false, &plain), InvalidArgumentException);
    // LogIn threw, so no sign-in is running at whose end the client would go away, and the test
    // has to delete it.
    delete client;
}
