/*
 * Checks how the robots.txt window reports to its receiver: one message, GotRobots or
 * RobotsCancelled, after which it closes. fetch() routes a reply on the local server, starts a
 * window on it and waits until a message is recorded or the window asks the user. Recorder plays
 * the receiver and keeps the messages in order. The window is given a pointer to that receiver, so
 * TearDown deletes a leftover window before the fixture's members go.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "HttpFixture.h"
#include "FitCheck.h"
#include "QtPrinters.h"
#include "TestSupport.h"
#include "crawl/MessageReceiver.h"
#include "ui/dialogs/WNDGetRobots.h"

using HttpFixture::Reply;

using TestSupport::s;

namespace
{
// Closed windows delete themselves later; let that happen now.
bool deleted(const QPointer<WNDGetRobots> &window)
{
    TestSupport::waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    });
    return window.isNull();
}

// Values are kept as text, so an empty answer and an invalid value both read as an empty string.
struct Recorder final : MessageReceiver {
    QList<QPair<QString, QString>> messages;
    QVariant ReceiveMessage(const QString &name, const QVariant &value) override
    {
        messages.append({name, value.toString()});
        return {};
    }
    void SendErrorURL(const QString &, const QString &, qint64, const QString &) override { }
};

class WNDGetRobotsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.listenPlain()); }
    void TearDown() override
    {
        if (window)
            delete window;
    }

    // Starts a fetch of the fixture's site and waits for the window to answer
    // or to ask.
    void fetch(const Reply &reply)
    {
        server.route("/robots.txt", reply);
        window = WNDGetRobots::instance();
        RobotsFetch::Options options;
        options.stallSeconds = 1;
        options.connectTimeoutSec = 1;
        window->setFetchOptions(options);
        // The address lies below /shop/ while the reply is routed at the root, so the window has
        // to look for robots.txt at the top of the site.
        window->GetRobots(server.url(s("/shop/")), &receiver);
        // The messages are tested first: after an answer the window may be gone, and its button
        // must not be asked then.
        TestSupport::waitFor([&] { return !receiver.messages.isEmpty() || window->btnScanAnyway()->isVisible(); });
    }

    HttpFixture::Server server;
    Recorder receiver;
    QPointer<WNDGetRobots> window;
};

TEST_F(WNDGetRobotsTest, AnswersOnceAndCloses)
{
    // A 200 body is passed on unchanged. 404 and 410 mean that there are no rules, so their bodies
    // are dropped and the answer is empty.
    struct Case {
        int status;
        const char *body;
        const char *answer;
    } cases[] = {
        {200, "User-agent: *\nDisallow: /x\n", "User-agent: *\nDisallow: /x\n"},
        {404, "none", ""},
        {410, "gone", ""},
    };
    for (const Case &c : cases) {
        receiver.messages.clear();
        Reply reply = Reply::text(c.body, "text/plain");
        reply.status = c.status;
        fetch(reply);
        ASSERT_EQ(receiver.messages.size(), 1) << c.status;
        EXPECT_EQ(receiver.messages.at(0), qMakePair(s("GotRobots"), s(c.answer)));
        EXPECT_TRUE(deleted(window)) << "the window stays open after answering";
    }
}

TEST_F(WNDGetRobotsTest, AnUnreachableFileIsTheUsersDecision)
{
    Reply busy = Reply::text("busy");
    busy.status = 503;
    // One round for each button. Both send an empty value, so the message name alone tells the
    // receiver whether to scan without rules or to stop.
    for (const bool scan : {true, false}) {
        receiver.messages.clear();
        fetch(busy);
        ASSERT_TRUE(receiver.messages.isEmpty());
        ASSERT_TRUE(window->btnScanAnyway()->isVisible());
        EXPECT_TRUE(window->StaticText1()->text().contains(s("503")));
        EXPECT_EQ(FitCheck::problems(window), QStringList());
        QTest::mouseClick(scan ? window->btnScanAnyway() : window->PushButton1(), Qt::LeftButton);
        ASSERT_EQ(receiver.messages.size(), 1);
        EXPECT_EQ(receiver.messages.at(0).first, scan ? s("GotRobots") : s("RobotsCancelled"));
        EXPECT_TRUE(receiver.messages.at(0).second.isEmpty());
        EXPECT_TRUE(deleted(window));
    }
}

TEST_F(WNDGetRobotsTest, CancelWhileLookingScansWithoutRules)
{
    Reply stall;
    stall.stall = true;
    server.route("/robots.txt", stall);
    // fetch() would wait until the stall ends in an answer or a question; here Escape has to come
    // while the request is still open.
    window = WNDGetRobots::instance();
    window->GetRobots(server.url(s("/")), &receiver);
    TestSupport::waitFor([&] { return !server.requests().isEmpty(); });
    QTest::keyClick(window, Qt::Key_Escape);
    // There is no wait before this, so the answer must be sent while the key press is handled.
    ASSERT_EQ(receiver.messages.size(), 1);
    EXPECT_EQ(receiver.messages.at(0), qMakePair(s("GotRobots"), QString()));
    EXPECT_TRUE(deleted(window));
}

TEST(WNDGetRobotsLayout, TextFits)
{
    EXPECT_EQ(FitCheck::problemsAtEveryScale([] { return WNDGetRobots::instance(); }), QStringList());
}
} // namespace

// Its title bar says what it is doing.
TEST(WNDGetRobotsLayout, TheTitleSaysWhatItIs)
{
    WNDGetRobots *window = WNDGetRobots::instance();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Reading robots.txt"));
    // No fixture cleans up here, so the test deletes its window itself.
    delete window;
}
