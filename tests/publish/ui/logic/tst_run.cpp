// The publish run as the window sees it: the engine's reports become state,
// status line, progress and beeps, and every run ends.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "QtPrinters.h"
#include "TestSupport.h"
#include "publish/curlFTPManager.h"
#include "publish/ui/logic/PublishRun.h"

namespace
{
// What the run tells its window.
struct Seen {
    // Records only what is emitted after it is made, so its place before or after start() decides
    // whether the messages of the start are in the lists.
    explicit Seen(PublishRun &run)
    {
        QObject::connect(&run, &PublishRun::status, [this](const QString &text) { statuses << text; });
        QObject::connect(&run, &PublishRun::progress, [this](int value) { progress << value; });
        QObject::connect(&run, &PublishRun::beep, [this] { ++beeps; });
        QObject::connect(&run, &PublishRun::stateChanged, [this](PublishRun::State state) { states << state; });
    }
    QStringList statuses;
    QList<int> progress;
    QList<PublishRun::State> states;
    int beeps = 0;
};

// A run under way to a port where nothing listens; the tests speak for the engine.
class RunTest : public ::testing::Test
{
protected:
    // Each test gets a real file to publish, in a temporary folder that is removed with the
    // fixture.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        file = folder.filePath(u"sitemap.xml"_qs);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("<urlset/>");
    }
    // Starts a run with just a server, port and login. The tests then emit the engine's signals
    // themselves and check the outcome at once, without waiting for events.
    void start(PublishRun &run)
    {
        PublishPaths::UploadTarget target;
        target.server = u"127.0.0.1"_qs;
        target.port = closed.port();
        target.login = u"me"_qs;
        ASSERT_TRUE(run.start(target, {file}));
    }

    QTemporaryDir folder;
    QString file;
    TestSupport::ClosedPort closed;
};
} // namespace

// No percentage exists without a positive total, which is not the same as 0 percent. Otherwise the
// value is cut to a whole number, so 1 of 3 gives 33, and capped at 100, so 15 of 10 gives 100.
// The case in billions needs 64-bit arithmetic.
TEST(PublishRunRules, Percent)
{
    const struct {
        qint64 done, total;
        std::optional<int> percent;
    } cases[] = {
        {0, 0, std::nullopt},
        {5, 0, std::nullopt},
        {5, -1, std::nullopt},
        {0, 10, 0},
        {5, 10, 50},
        {10, 10, 100},
        {15, 10, 100},
        {3'000'000'000LL, 6'000'000'000LL, 50},
        {1, 3, 33},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PublishRun::percent(c.done, c.total), c.percent) << c.done << '/' << c.total;
}

TEST(PublishRunRules, FailureText)
{
    using F = PublishRun::Failure;
    EXPECT_EQ(PublishRun::failureText({}, {F {u"/s/sitemap.xml"_qs, u"Access denied"_qs}}, 1),
        u"1 file was not published: sitemap.xml (Access denied)."_qs);
    EXPECT_EQ(PublishRun::failureText(u"Login failed"_qs,
                  {F {u"/s/a.xml"_qs, u"Login failed"_qs}, F {u"/s/b.xml"_qs, u"Login failed"_qs}}, 2),
        u"Login failed\n2 files were not published: a.xml, b.xml."_qs);
    EXPECT_EQ(PublishRun::failureText({},
                  {F {u"/s/a.xml"_qs, u"Timed out"_qs}, F {u"/s/b.xml"_qs, u"Refused"_qs},
                      F {u"/s/c.xml"_qs, u"Timed out"_qs}},
                  3),
        u"3 files were not published: a.xml, c.xml (Timed out); b.xml (Refused)."_qs);
    QList<F> many;
    // At most five names are listed and the rest are counted: 8 files give f0 to f4 "and 3 more".
    for (int i = 0; i < 8; ++i)
        many << F {u"/s/f%1.xml"_qs.arg(i), u"x"_qs};
    EXPECT_EQ(PublishRun::failureText({}, many, 8),
        u"8 files were not published: f0.xml, f1.xml, f2.xml, f3.xml, f4.xml (x) and 3 more."_qs);
    // The count is passed separately from the list, so the text still gives a number when no
    // failure was reported in detail.
    EXPECT_EQ(PublishRun::failureText({}, {}, 2), u"2 files were not published."_qs);
}

TEST_F(RunTest, WithoutAServerNothingStarts)
{
    PublishRun run;
    Seen seen(run);
    // A value from an earlier use shows that start() resets the engine even when it then refuses
    // to run for want of a server.
    run.manager()->Server = u"left over"_qs;
    EXPECT_FALSE(run.start({}, {file}));
    EXPECT_EQ(run.state(), PublishRun::State::Idle);
    EXPECT_TRUE(seen.statuses.isEmpty());
    EXPECT_TRUE(run.manager()->Server.isEmpty()) << "the engine was reset";
}

TEST_F(RunTest, StartsWithTheTarget)
{
    PublishRun run;
    // Made before start(), so that "Connecting..." is caught as the first status.
    Seen seen(run);
    PublishPaths::UploadTarget target;
    target.server = u"127.0.0.1"_qs;
    target.port = closed.port();
    target.login = u"me"_qs;
    target.password = u"pw"_qs;
    target.folder = u"public_html/blog/"_qs;
    target.connectionType = 2;
    ASSERT_TRUE(run.start(target, {file}));
    EXPECT_EQ(run.state(), PublishRun::State::Running);
    const curlFTPManager &engine = *run.manager();
    EXPECT_EQ(engine.Server, u"127.0.0.1"_qs);
    EXPECT_EQ(engine.LoginName, u"me"_qs);
    EXPECT_EQ(engine.Password, u"pw"_qs);
    EXPECT_EQ(engine.DefaultPath, u"public_html/blog/"_qs);
    EXPECT_EQ(engine.ConnectionType, 2);
    EXPECT_EQ(engine.Port, int(closed.port()));
    EXPECT_TRUE(engine.UsePassive);
    ASSERT_FALSE(seen.statuses.isEmpty());
    EXPECT_EQ(seen.statuses.first(), u"Connecting..."_qs);
    run.stop();
}

TEST_F(RunTest, ProgressLeavesTheBarAloneWithoutATotal)
{
    PublishRun run;
    Seen seen(run);
    start(run);
    // The second and third values are done and total. With total 0 no progress is sent, then 5 of
    // 20 gives 25, and 2^40 of 2^41 gives 50, which would not fit in 32 bits. The list therefore
    // holds two entries for three reports.
    Q_EMIT run.manager()->ProgressChanged(0, 10, 0, 0);
    Q_EMIT run.manager()->ProgressChanged(0, 5, 20, 0);
    Q_EMIT run.manager()->ProgressChanged(1, qint64(1) << 40, qint64(1) << 41, 0);
    EXPECT_EQ(seen.progress, (QList<int> {25, 50}));
    run.stop();
}

TEST_F(RunTest, EveryRunEnds)
{
    const struct {
        const char *what;
        // Each entry plays the engine by emitting its signals in a given order. A null status
        // means that the status line is not checked for that case.
        std::function<void(curlFTPManager &)> report;
        PublishRun::State state;
        int beeps;
        const char *status;
    } cases[] = {
        {"every file published", [](curlFTPManager &m) { Q_EMIT m.FinishedPublishing(); }, PublishRun::State::Published,
            0, nullptr},
        {"files that failed for good",
            [](curlFTPManager &m) {
                Q_EMIT m.UploadFailed(0, u"/x/sitemap.xml"_qs, 9, u"Access denied: 553"_qs);
                Q_EMIT m.PublishingIncomplete(1);
            },
            PublishRun::State::Idle, 1, "1 file was not published: sitemap.xml (Access denied: 553)."},
        {"a fatal error without an end report",
            [](curlFTPManager &m) { Q_EMIT m.ProtocolError(28, u"Timeout was reached"_qs); }, PublishRun::State::Idle,
            1, "Timeout was reached"},
        {"a fatal error, then the end report",
            [](curlFTPManager &m) {
                // The error and the end report belong to one failure, so there is one beep. The
                // final text joins the error with the file, and leaves out the file's reason
                // because it is the same text.
                Q_EMIT m.ProtocolError(28, u"Timeout was reached"_qs);
                Q_EMIT m.UploadFailed(0, u"/x/sitemap.xml"_qs, 28, u"Timeout was reached"_qs);
                Q_EMIT m.StatusUpdate(u"Publishing ended: 1 files failed"_qs);
                Q_EMIT m.PublishingIncomplete(1);
            },
            PublishRun::State::Idle, 1, "Timeout was reached\n1 file was not published: sitemap.xml."},
        {"a refused login",
            [](curlFTPManager &m) {
                // LoginFailed carries just a code, so the expected text is the one the engine
                // reported last before it. The earlier "Cancelled" must not be what remains.
                Q_EMIT m.StatusUpdate(u"Cancelled"_qs);
                Q_EMIT m.StatusUpdate(u"Login failed"_qs);
                Q_EMIT m.LoginFailed(67);
            },
            PublishRun::State::Idle, 1, "Login failed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PublishRun run;
        start(run);
        // Made after start(), so the lists hold only what the reports of this case cause.
        Seen seen(run);
        c.report(*run.manager());
        EXPECT_EQ(run.state(), c.state);
        EXPECT_EQ(seen.beeps, c.beeps);
        if (c.status) {
            ASSERT_FALSE(seen.statuses.isEmpty());
            EXPECT_EQ(seen.statuses.last(), QString::fromUtf8(c.status));
        }
        // Reached with a running run only when a case failed to end it; stopping it keeps it from
        // going on into the next one.
        if (run.isRunning())
            run.stop();
    }
}

// A stop asked for by the user is not a failure: it gives no beep and no error text, just one
// empty status that clears the line.
TEST_F(RunTest, StopEndsQuietlyWithAnEmptyStatus)
{
    PublishRun run;
    start(run);
    Seen seen(run);
    run.stop();
    // What the engine reports while it stops is no failure.
    Q_EMIT run.manager()->UploadFailed(0, file, 42, u"Stopped"_qs);
    Q_EMIT run.manager()->PublishingIncomplete(1);
    EXPECT_EQ(run.state(), PublishRun::State::Idle);
    EXPECT_EQ(seen.beeps, 0);
    // Exactly one entry, so the two late reports above added no status of their own.
    EXPECT_EQ(seen.statuses, QStringList {QString()});
    EXPECT_TRUE(run.manager()->Server.isEmpty()) << "Stop resets the engine";
}
