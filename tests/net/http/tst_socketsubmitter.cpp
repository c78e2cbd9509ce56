/*
 * Runs sitemap pings and URL checks against a local test server, closed ports and malformed hosts,
 * then compares the emitted signals, stored outcomes and received requests. A ping asks the
 * engines one after another and a failed engine doesn't stop the run, so Finished reports how many
 * accepted. Engine addresses come from Preferences, which the tests change before they create a
 * submitter.
 */
#include <gtest/gtest.h>

#include "HttpFixture.h"
#include "PingEngines.h"
#include "TestSupport.h"
#include "core/Preferences.h"
#include "net/http/HTTPbasicTester.h"
#include "net/http/SocketSubmitter.h"

using HttpFixture::Reply;
using TestSupport::waitFor;

namespace
{
class PingTest : public PingEnginesTest
{
protected:
    // Runs one ping and records its events.
    struct Run {
        QStringList engines;
        QStringList answers;
        // Stays -1 until Finished arrives, since 0 is a valid result for a run that no engine
        // accepted.
        int finished = -1;
        QStringList operationErrors;
    };
    Run ping(SocketSubmitter &submitter, const QString &address)
    {
        Run run;
        // The lambdas write to the local run. Destroying context on return disconnects them, so a
        // submitter used for a second ping can't write into a record that is gone.
        QObject context;
        QObject::connect(&submitter, &SocketSubmitter::NextURL, &context, [&](const QString &e) { run.engines << e; });
        QObject::connect(&submitter, &SocketSubmitter::EngineAnswered, &context,
            [&](const QString &e, bool ok) { run.answers << e + (ok ? u":ok"_qs : u":failed"_qs); });
        QObject::connect(
            &submitter, &SocketSubmitter::Finished, &context, [&](int accepted) { run.finished = accepted; });
        QObject::connect(
            &submitter, &BasicHTTP::OperationError, &context, [&](const QString &m) { run.operationErrors << m; });
        submitter.SubmitURL(address);
        // An empty address ends in OperationError without Finished, hence the two conditions. If
        // neither comes within the limit, finished is still -1.
        waitFor([&] { return run.finished >= 0 || !run.operationErrors.isEmpty(); }, std::chrono::seconds(30));
        return run;
    }
};
} // namespace

TEST_F(PingTest, FourStepsWithAMixOfOutcomes)
{
    Reply bad = Reply::text("no");
    bad.status = 404;
    Reply silent;
    silent.stall = true;
    Reply dropped;
    dropped.closeOnly = true;
    server.setHandler([&](const HttpFixture::Received &r) {
        if (r.target.startsWith("/google"))
            return Reply::text("<html>Sitemap Notification Received</html>");
        if (r.target.startsWith("/yahoo"))
            return bad;
        if (r.target.startsWith("/ask"))
            return silent;
        return dropped;
    });
    SocketSubmitter submitter;
    // Ask never gets a reply, so a short limit is what lets the run move on to Bing within the
    // wait in ping.
    submitter.PingTimeOut = 1;
    const Run run = ping(submitter, u"www.example.com/sitemap.xml"_qs);

    EXPECT_EQ(run.engines, (QStringList {u"Google"_qs, u"Yahoo"_qs, u"Ask"_qs, u"Bing"_qs}));
    EXPECT_EQ(run.answers, (QStringList {u"Google:ok"_qs, u"Yahoo:failed"_qs, u"Ask:failed"_qs, u"Bing:failed"_qs}));
    EXPECT_EQ(run.finished, 1);
    ASSERT_EQ(submitter.Outcomes.size(), 4);
    EXPECT_EQ(submitter.Outcomes.at(1).status, 404);
    EXPECT_TRUE(submitter.Outcomes.at(1).message.contains(u"404 - Page not found"));
    EXPECT_TRUE(submitter.Outcomes.at(2).message.contains(u"timed out"));
    EXPECT_EQ(submitter.Outcomes.at(3).message, u"Connection dropped.");
    EXPECT_EQ(submitter.ReceiveMode, 0);

    ASSERT_EQ(server.requests().size(), 4);
    const auto &first = server.requests().first();
    // The missing scheme is added before encoding, and dots are escaped as %2E too, although
    // URLEncode in BasicHTTP leaves them alone.
    EXPECT_EQ(first.target, "/google?sitemap=http%3A%2F%2Fwww%2Eexample%2Ecom%2Fsitemap%2Exml");
    EXPECT_EQ(
        first.header("User-Agent"), "Mozilla/5.0(Macintosh;U;IntelMacOSX;en)AppleWebKit/XX(KHTML,likeGecko)Safari/YY");
    EXPECT_TRUE(server.requests().at(3).target.startsWith("/bing?sitemap=http"));
}

TEST_F(PingTest, RunsEndEvenWithoutAnyAnswerAndCanRepeat)
{
    const TestSupport::ClosedPort closed;
    for (const auto &engine : SocketSubmitter::Engines())
        Preferences::SetStringValue(QString::fromUtf16(engine.settingKey), closed.url(u"/ping?sitemap="_qs));
    SocketSubmitter submitter;
    // The second round reuses the submitter to show that a finished run leaves nothing behind that
    // blocks or changes the next one.
    for (int round = 0; round < 2; ++round) {
        const Run run = ping(submitter, u"https://www.example.com/sitemap.xml"_qs);
        EXPECT_EQ(run.engines.size(), 4);
        EXPECT_EQ(run.finished, 0);
        for (const auto &o : submitter.Outcomes)
            EXPECT_TRUE(o.message.startsWith(u"Error 22")) << o.message.toStdString();
    }
}

TEST_F(PingTest, EmptyAddressIsRefusedBeforeAnyRequest)
{
    SocketSubmitter submitter;
    const Run run = ping(submitter, u"  "_qs);
    EXPECT_EQ(run.operationErrors.size(), 1);
    EXPECT_TRUE(run.engines.isEmpty());
    EXPECT_EQ(run.finished, -1);
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(PingTest, BadPingAddressStillMovesOn)
{
    // A host without a dot is refused as a bad URL, so Yahoo fails without a reply while the other
    // three are accepted, which gives 3.
    Preferences::SetStringValue(u"PingURL_Yahoo"_qs, u"http://nodots/ping?sitemap="_qs);
    server.setHandler([](const HttpFixture::Received &) { return Reply::text("ok"); });
    SocketSubmitter submitter;
    const Run run = ping(submitter, u"http://www.example.com/sitemap.xml"_qs);
    EXPECT_EQ(run.finished, 3);
    EXPECT_EQ(run.answers.at(1), u"Yahoo:failed");
    EXPECT_EQ(submitter.Outcomes.at(1).message, u"Bad URL!");
}

class TesterTest : public ::testing::Test
{
protected:
    // A fatal failure here skips the test body, so no case runs without a listening server.
    void SetUp() override { ASSERT_TRUE(server.listenPlain()); }
    HttpFixture::Server server;
};

TEST_F(TesterTest, StatusDecidesAndFailuresHaveMessages)
{
    server.route("/ok.xml", Reply::text("x"));
    server.route("/moved.xml", Reply::redirect(301, "/ok.xml"));
    server.route("/found.xml", Reply::redirect(302, "/ok.xml"));
    const TestSupport::ClosedPort closed;
    // A 301 counts as working and keeps its own status, so the redirect isn't followed to the 200;
    // a 302 counts as a failure. Status 0 marks a check that got no HTTP reply.
    const struct {
        QString url;
        bool working;
        qint64 status;
        const char16_t *message;
    } cases[] = {
        {server.url(u"/ok.xml"_qs), true, 200, u""},
        {server.url(u"/moved.xml"_qs), true, 301, u""},
        {server.url(u"/found.xml"_qs), false, 302, u"302"},
        {server.url(u"/none.xml"_qs), false, 404, u"404"},
        {closed.url(u"/s.xml"_qs), false, 0, u"Could not reach the server"},
        {u"http://nodots/s.xml"_qs, false, 0, u"Bad URL!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        HTTPbasicTester tester;
        std::optional<std::tuple<bool, qint64, QString>> result;
        QObject::connect(
            &tester, &HTTPbasicTester::TestResult, [&](bool working, qint64 status, const QString &message) {
                result = {working, status, message};
            });
        // Test returns true even for the malformed host, whose failure comes through the signal.
        // The connection is made first so that an early report isn't lost.
        ASSERT_TRUE(tester.Test(c.url));
        EXPECT_EQ(tester.CheckMode, 1);
        ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
        EXPECT_EQ(std::get<0>(*result), c.working);
        EXPECT_EQ(std::get<1>(*result), c.status);
        EXPECT_TRUE(std::get<2>(*result).contains(QString::fromUtf16(c.message))) << std::get<2>(*result).toStdString();
    }
    for (const auto &r : server.requests())
        EXPECT_EQ(r.method, "HEAD");
    HTTPbasicTester tester;
    // An empty address is refused by the return value instead.
    EXPECT_FALSE(tester.Test(QString()));
}
