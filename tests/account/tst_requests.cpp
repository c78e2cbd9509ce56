/*
 * Drives one cWHMCSSocket through its mail, password rating and invoice requests and checks what
 * comes out on each side: the signals, the message boxes and the form fields that reached the
 * scripted services. The fixture turns signals into strings in events, so a test starts a request,
 * waits for the list to grow to a given count and then compares text. The answer for a function
 * has to be in services().api before the request that asks for it. Mail requests hold the socket
 * busy until they finish, while invoice requests go out regardless.
 */
#include <gtest/gtest.h>

#include "AccountTestTools.h"
#include "SignInFixture.h"
#include "TestSupport.h"
#include "account/cWHMCSSocket.h"
#include "core/Preferences.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"

using HttpFixture::Reply;
using TestSupport::waitFor;

namespace
{
class AccountRequests : public SignInTest
{
protected:
    void SetUp() override
    {
        SignInTest::SetUp();
        item->userName = u"site"_qs;
        // The "&" would split the form field in two if the request were not percent-encoded, so
        // reading the password back whole proves the encoding.
        item->password = u"ftp&pw"_qs;
        item->serverIP = u"10.1.2.3"_qs;
        QObject::connect(&socket, &cWHMCSSocket::EmailAccountAdded,
            [this](const QString &error, const QString &email) { events << u"added[%1][%2]"_qs.arg(error, email); });
        QObject::connect(&socket, &cWHMCSSocket::EmailAccountDeleted,
            [this](const QString &error, const QString &email) { events << u"deleted[%1][%2]"_qs.arg(error, email); });
        QObject::connect(&socket, &cWHMCSSocket::PasswordStrength,
            [this](qint64 strength) { events << u"strength[%1]"_qs.arg(strength); });
        QObject::connect(&socket, &cWHMCSSocket::cPanelError, [this] { events << u"cPanelError"_qs; });
        QObject::connect(&socket, &cWHMCSSocket::Error, [this](qint64 code) { events << u"error[%1]"_qs.arg(code); });
    }
    // A surplus event also ends the wait, so tests compare the list or its last entry afterwards.
    bool waitForEvents(qsizetype count)
    {
        return waitFor([&] { return events.size() >= count; });
    }
    QList<QMap<QString, QString>> apiForms() const
    {
        QList<QMap<QString, QString>> forms;
        // The cast lets this helper stay const although services() is called on a non-const
        // fixture. Forms come back in the order the requests are listed, so index 0 is the first
        // one sent.
        for (const auto &request : const_cast<AccountRequests *>(this)->services().requestsFor("/cpanelAPI/api.php"))
            forms << AccountTest::formOf(request);
        return forms;
    }

    cFTPItemPtr item = std::make_shared<cFTPItem>();
    cWHMCSSocket socket;
    QStringList events;
};
} // namespace

TEST_F(AccountRequests, MailAccountsOneAtATime)
{
    // The padding tells two treatments apart. The add passes the error on unchanged, in both the
    // signal and a box; the delete trims it and shows no box.
    services().api.insert(u"addMail"_qs, Reply::text("<cpanelresult><error>  Quota exceeded  </error></cpanelresult>"));
    services().api.insert(u"delMail"_qs, Reply::text("<cpanelresult><error>  no such account </error></cpanelresult>"));

    // With two "@" signs the address is cut at each: "box" becomes the email field, "mail" the
    // domain, and "example.com" is not sent. The signal still carries the address as it was given.
    socket.AddEmailAccount(item, u"box@mail@example.com"_qs, u"new&pass=1"_qs, u"250"_qs);
    EXPECT_TRUE(socket.isBusy());
    EXPECT_EQ(socket.action(), cWHMCSSocket::kAddEmailAccount);
    // Busy: refused with the box, nothing sent.
    socket.DeleteMailAccount(item, u"other@example.com"_qs);
    EXPECT_EQ(desktop.messages, QStringList({cWHMCSSocket::kPleaseWait()}));
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events, QStringList({u"added[  Quota exceeded  ][box@mail@example.com]"_qs}));
    EXPECT_FALSE(socket.isBusy());
    EXPECT_EQ(desktop.messages, QStringList({cWHMCSSocket::kPleaseWait(), u"  Quota exceeded  "_qs}));

    socket.DeleteMailAccount(item, u"old@example.com"_qs);
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(events.last(), u"deleted[no such account][old@example.com]");
    EXPECT_EQ(desktop.messages.size(), 2);

    const auto forms = apiForms();
    ASSERT_EQ(forms.size(), 2);
    const QMap<QString, QString> add = {{u"u"_qs, u"site"_qs}, {u"p"_qs, u"ftp&pw"_qs}, {u"host"_qs, u"10.1.2.3"_qs},
        {u"domain"_qs, u"mail"_qs}, {u"email"_qs, u"box"_qs}, {u"pass"_qs, u"new&pass=1"_qs}, {u"quota"_qs, u"250"_qs},
        {u"function"_qs, u"addMail"_qs}};
    EXPECT_EQ(forms.at(0), add);
    const QMap<QString, QString> del = {{u"u"_qs, u"site"_qs}, {u"p"_qs, u"ftp&pw"_qs}, {u"host"_qs, u"10.1.2.3"_qs},
        {u"domain"_qs, u"example.com"_qs}, {u"email"_qs, u"old"_qs}, {u"function"_qs, u"delMail"_qs}};
    EXPECT_EQ(forms.at(1), del);

    // No "@": nothing is sent and the next request is not refused.
    socket.AddEmailAccount(item, u"nobody"_qs, u"pw"_qs, u"10"_qs);
    EXPECT_FALSE(socket.isBusy());
    // The action is still that of the last request sent, so an address is checked before the
    // socket changes its state.
    EXPECT_EQ(socket.action(), cWHMCSSocket::kDeleteMailAccount);
    services().api.insert(u"addMail"_qs, Reply::text("<cpanelresult><data><result>1</result></data></cpanelresult>"));
    socket.AddEmailAccount(item, u"fine@example.com"_qs, u"pw"_qs, u"10"_qs);
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(events.last(), u"added[][fine@example.com]");
    EXPECT_EQ(desktop.messages.size(), 2);
    // Two earlier requests plus this one; the address without "@" added none.
    EXPECT_EQ(apiForms().size(), 3);

    // An empty answer still frees the socket.
    services().api.insert(u"delMail"_qs, Reply::text(""));
    socket.DeleteMailAccount(item, u"x@example.com"_qs);
    // No signal follows an empty answer, so the wait looks at the socket itself. The fourth form
    // shows that the request really went out before the socket became free.
    ASSERT_TRUE(waitFor([&] { return apiForms().size() == 4 && !socket.isBusy(); }));
    EXPECT_EQ(events.size(), 3);

    EXPECT_THROW(socket.AddEmailAccount(nullptr, u"a@b.c"_qs, u"p"_qs, u"1"_qs), NilObjectException);
    EXPECT_THROW(socket.GetPasswordStrength(nullptr, u"p"_qs), NilObjectException);
}

TEST_F(AccountRequests, ASocketErrorFreesTheMailRequests)
{
    const TestSupport::ClosedPort closed;
    // Takes the place of the API address set up by the fixture, so the connection is refused.
    Preferences::SetStringValue(u"Pagloom_API_Base"_qs, u"https://127.0.0.1:%1"_qs.arg(closed.port()));
    socket.AddEmailAccount(item, u"a@example.com"_qs, u"pw"_qs, u"1"_qs);
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events, QStringList({u"error[22]"_qs}));
    EXPECT_FALSE(socket.isBusy());
    socket.DeleteMailAccount(item, u"a@example.com"_qs);
    // A socket still marked busy would have shown the "please wait" box here. The second request
    // then fails on its own against the same port, which gives the second event.
    EXPECT_TRUE(desktop.messages.isEmpty());
    ASSERT_TRUE(waitForEvents(2));
}

TEST_F(AccountRequests, PasswordStrengthAndTheUnchainedBillingRequests)
{
    // Two strengths are offered and one event is expected: the first entry, 73, is used and the 5
    // is ignored.
    services().api.insert(u"get_password_strength"_qs,
        Reply::text(AccountTest::cpanelAnswer({"<strength>73</strength>", "<strength>5</strength>"})));
    socket.GetPasswordStrength(item, u"pw to rate"_qs);
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events, QStringList({u"strength[73]"_qs}));
    const auto forms = apiForms();
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(forms.first().value(u"function"_qs), u"get_password_strength");
    EXPECT_EQ(forms.first().value(u"pass"_qs), u"pw to rate");

    const struct {
        QByteArray body;
        const char *event;
        bool logged;
    } failures[] = {
        {"", "cPanelError", true},
        {AccountTest::cpanelAnswer({"<strength>9</strength>"}, "0"), "cPanelError", false},
        // The error marker turns the data entries into events: the first one's result decides.
        {"<cpanelresult><error>denied</error><data><result>0</result><strength>9</strength></data>"
         "<event><result>1</result></event></cpanelresult>",
            "cPanelError", false},
    };
    for (const auto &f : failures) {
        // Both the events and the log are emptied each round, or the previous round's entries
        // would satisfy the checks.
        events.clear();
        RuntimeExceptionPlus::ClearDebugLog();
        services().api.insert(u"get_password_strength"_qs, Reply::text(f.body));
        socket.GetPasswordStrength(item, u"pw"_qs);
        ASSERT_TRUE(waitForEvents(1)) << f.body.constData();
        EXPECT_EQ(events, QStringList({QString::fromUtf8(f.event)})) << f.body.constData();
        // Only the empty body leaves this log line; the other two can be read and are reported as
        // failures without it.
        EXPECT_EQ(RuntimeExceptionPlus::GetDebugLog().contains(u"No content for 'Check password'"_qs), f.logged);
    }

    // The billing requests and the rating go out even while a mail request is in flight.
    services().api.insert(u"addMail"_qs, Reply::text("<cpanelresult/>"));
    socket.AddEmailAccount(item, u"a@example.com"_qs, u"pw"_qs, u"1"_qs);
    socket.GetInvoices(u"me@example.com"_qs, u"pw"_qs);
    // The later call overwrites the action although the mail request has not been answered yet.
    EXPECT_EQ(socket.action(), cWHMCSSocket::kGetInvoices);
    EXPECT_TRUE(socket.Secure);
    EXPECT_TRUE(desktop.messages.isEmpty());
    ASSERT_TRUE(waitFor([&] { return !services().requestsFor("/whmcs5/actions/get_invoices").isEmpty(); }));
    const auto invoices = services().requestsFor("/whmcs5/actions/get_invoices");
    EXPECT_EQ(AccountTest::formOf(invoices.first()),
        (QMap<QString, QString> {{u"email"_qs, u"me@example.com"_qs}, {u"password2"_qs, u"pw"_qs}}));
}
