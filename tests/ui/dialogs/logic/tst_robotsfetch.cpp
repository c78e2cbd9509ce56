#include <gtest/gtest.h>

#include <optional>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "HttpFixture.h"
#include "QtPrinters.h"
#include "TestSupport.h"
#include "ui/dialogs/logic/RobotsFetch.h"

using HttpFixture::Reply;

using TestSupport::s;

namespace
{
TEST(RobotsUrl, IsTheRootOfTheSitesOrigin)
{
    const char *cases[][2] = {
        {"http://example.com", "http://example.com/robots.txt"},
        {"http://example.com/", "http://example.com/robots.txt"},
        {"http://example.com/shop/", "http://example.com/robots.txt"},
        {"http://example.com/shop/page.html?x=1#top", "http://example.com/robots.txt"},
        {"https://www.example.com/a/b", "https://www.example.com/robots.txt"},
        {"HTTPS://example.com:8443/a", "https://example.com:8443/robots.txt"},
        {"http://user:secret@example.com/", "http://example.com/robots.txt"},
        {"ftp://example.com/", ""},
        {"file:///etc/", ""},
        {"example.com", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RobotsFetch::robotsUrl(s(c[0])).toString(), s(c[1])) << c[0];
}

struct Answer {
    RobotsFetch::Outcome outcome;
    QString rules;
    QString message;
};

class RobotsFetchTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        certs = new HttpFixture::Certificates(HttpFixture::makeCertificates(dir->filePath(s("certs"))));
    }
    static void TearDownTestSuite()
    {
        delete certs;
        delete dir;
    }
    void SetUp() override
    {
        ASSERT_TRUE(certs->ok) << qPrintable(certs->error);
        ASSERT_TRUE(plain.listenPlain());
        ASSERT_TRUE(tls.listenTls(certs->certificateFile, certs->keyFile));
    }

    std::optional<Answer> fetch(const QString &site, RobotsFetch::Options options = {})
    {
        RobotsFetch fetcher;
        std::optional<Answer> answer;
        int answers = 0;
        QObject::connect(
            &fetcher, &RobotsFetch::finished, [&](RobotsFetch::Outcome o, const QString &r, const QString &m) {
                answer = Answer {o, r, m};
                ++answers;
            });
        if (options.extraCaFile.isEmpty())
            options.extraCaFile = certs->caFile;
        fetcher.start(site, options);
        TestSupport::waitFor([&] { return answer.has_value(); }, std::chrono::seconds(20));
        // Nothing more may follow the one answer: the fetch is over, and what
        // it queued has run.
        EXPECT_FALSE(fetcher.isRunning());
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(answers, 1);
        return answer;
    }

    static QTemporaryDir *dir;
    static HttpFixture::Certificates *certs;
    HttpFixture::Server plain;
    HttpFixture::Server tls;
};
QTemporaryDir *RobotsFetchTest::dir = nullptr;
HttpFixture::Certificates *RobotsFetchTest::certs = nullptr;

TEST_F(RobotsFetchTest, AnswersAsRfc9309Says)
{
    const QByteArray rules = "User-agent: *\nDisallow: /private/\n";
    tls.route("/robots.txt", Reply::text(rules, "text/plain"));
    plain.route("/robots.txt", Reply::redirect(301, tls.url(s("/robots.txt")).toUtf8()));
    auto answer = fetch(plain.url(s("/shop/index.html")));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->outcome, RobotsFetch::Outcome::Rules);
    EXPECT_EQ(answer->rules, QString::fromUtf8(rules));
    ASSERT_FALSE(tls.requests().isEmpty());
    EXPECT_EQ(tls.requests().last().target, QByteArray("/robots.txt"));

    struct Case {
        Reply reply;
        RobotsFetch::Outcome outcome;
        const char *inMessage;
    } cases[] = {
        {Reply::text("", "text/plain"), RobotsFetch::Outcome::Rules, ""},
        {[] {
             Reply r = Reply::text("gone");
             r.status = 404;
             return r;
         }(),
            RobotsFetch::Outcome::NoRules, ""},
        {[] {
             Reply r = Reply::text("no");
             r.status = 401;
             return r;
         }(),
            RobotsFetch::Outcome::NoRules, ""},
        {[] {
             Reply r = Reply::text("busy");
             r.status = 503;
             return r;
         }(),
            RobotsFetch::Outcome::Unreachable, "503"},
        {Reply::redirect(302, "/robots.txt"), RobotsFetch::Outcome::NoRules, ""},
    };
    for (const Case &c : cases) {
        plain.route("/robots.txt", c.reply);
        answer = fetch(plain.url(s("/")));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->outcome, c.outcome) << c.reply.status;
        EXPECT_TRUE(answer->message.contains(s(c.inMessage))) << qPrintable(answer->message);
    }
}

TEST_F(RobotsFetchTest, FailuresReachTheUser)
{
    Reply stall;
    stall.stall = true;
    plain.route("/robots.txt", stall);
    RobotsFetch::Options quick;
    quick.stallSeconds = 1;
    quick.connectTimeoutSec = 1;
    auto answer = fetch(plain.url(s("/")), quick);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->outcome, RobotsFetch::Outcome::Unreachable);
    EXPECT_FALSE(answer->message.isEmpty());

    // A certificate nobody vouches for is refused.
    tls.route("/robots.txt", Reply::text("User-agent: *\n", "text/plain"));
    RobotsFetch::Options untrusted;
    untrusted.extraCaFile = dir->filePath(s("none.pem"));
    answer = fetch(tls.url(s("/")), untrusted);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->outcome, RobotsFetch::Outcome::Unreachable);

    const TestSupport::ClosedPort closed;
    answer = fetch(closed.url());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->outcome, RobotsFetch::Outcome::Unreachable);

    answer = fetch(s("mailto:someone@example.com"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->outcome, RobotsFetch::Outcome::Unreachable);
}

// A server that sends a byte now and then, directly or after a redirect, is
// given up like a scan's fetch; so is one that takes too long in all.
TEST_F(RobotsFetchTest, ASlowServerIsUnreachable)
{
    Reply drip = Reply::text(QByteArray("User-agent: *\n") + QByteArray(2000, '#'), "text/plain");
    drip.dripMs = 100;
    plain.route("/robots.txt", drip);
    RobotsFetch::Options slow;
    slow.minBytesPerSecond = 100;
    slow.minSpeedSeconds = 1;
    RobotsFetch::Options longer;
    longer.minBytesPerSecond = 1;
    longer.totalSeconds = 1;
    for (const RobotsFetch::Options &options : {slow, longer}) {
        const auto answer = fetch(plain.url(s("/")), options);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->outcome, RobotsFetch::Outcome::Unreachable);
        EXPECT_FALSE(answer->message.isEmpty());
    }
    // After a redirect into it, from another site's root.
    HttpFixture::Server other;
    ASSERT_TRUE(other.listenPlain());
    other.route("/robots.txt", Reply::redirect(301, plain.url(s("/robots.txt")).toUtf8()));
    const auto answer = fetch(other.url(s("/")), slow);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->outcome, RobotsFetch::Outcome::Unreachable);
}

TEST_F(RobotsFetchTest, KeepsNoMoreThanTheLimit)
{
    QByteArray big = "User-agent: *\n";
    while (big.size() < RobotsFetch::kMaxBytes + 100 * 1024)
        big += "Disallow: /a-rather-long-path-that-fills-the-file/\n";
    for (auto framing : {Reply::Framing::Length, Reply::Framing::Chunked}) {
        Reply reply = Reply::text(big, "text/plain");
        reply.framing = framing;
        reply.chunkSize = 16 * 1024;
        plain.route("/robots.txt", reply);
        const auto answer = fetch(plain.url(s("/")));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->outcome, RobotsFetch::Outcome::Rules);
        EXPECT_EQ(answer->rules.size(), RobotsFetch::kMaxBytes);
        EXPECT_TRUE(big.startsWith(answer->rules.toUtf8()));
    }
}

TEST_F(RobotsFetchTest, CancelAnswersOnce)
{
    Reply stall;
    stall.stall = true;
    plain.route("/robots.txt", stall);
    RobotsFetch fetcher;
    QSignalSpy spy(&fetcher, &RobotsFetch::finished);
    fetcher.start(plain.url(s("/")), {});
    ASSERT_TRUE(TestSupport::waitFor([&] { return !plain.requests().isEmpty(); }));
    fetcher.cancel();
    fetcher.cancel();
    // The request's connection is closed: no late answer can follow.
    const int connection = plain.requests().first().connection;
    EXPECT_TRUE(TestSupport::waitFor([&] { return !plain.isOpen(connection); }));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<RobotsFetch::Outcome>(), RobotsFetch::Outcome::Cancelled);
    EXPECT_FALSE(fetcher.isRunning());
}
} // namespace
