/*
 * Drives a CollectURLs worker on a site folder in a temporary directory and watches it from
 * outside, through the reports it sends to a receiver and the messages it gives to a notifier. The
 * tests play the part of the downloader: they hand over finished pages with AddQueue, wait until
 * the worker is idle or has reported KillThread, and then compare the collected reports. The
 * fixture starts the worker and waits for DBCreated before a test body runs. Tests that need a
 * throwing notifier or a folder that cannot be used set up a worker of their own.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <QDir>
#include <QMutex>
#include <QRegularExpression>
#include <QFileInfo>
#include <QTemporaryDir>

#include "RecordingReceiver.h"
#include "TestSupport.h"
#include "crawl/CollectURLs.h"
#include "platform/RuntimeException.h"
#include "platform/SqliteDb.h"

namespace
{
class CrawlWorker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("site")));
        m_worker = std::make_unique<CollectURLs>(&m_receiver, &m_notifier);
        // These members are set before Run, because the worker may read them from then on.
        m_worker->BaseURL = QStringLiteral("http://example.com/");
        m_worker->SiteFolder = m_dir.filePath(QStringLiteral("site"));
        m_worker->Settings = CrawlSettings::defaults();
        m_worker->Run();
        // The wait also ends when the worker stops, so a failed start is caught at once by the
        // assertion below instead of using up the time limit.
        ASSERT_TRUE(
            TestSupport::waitFor([this] { return !m_worker->isRunning() || has(QStringLiteral("DBCreated")); }));
        ASSERT_TRUE(has(QStringLiteral("DBCreated")));
        // Forgets the reports of the start, so the tests count from an empty list.
        m_reports.clear();
    }
    // Moves new reports from the receiver into m_reports and searches all of them. Nothing is lost
    // by polling: a report taken while waiting for one name can still be found later under
    // another.
    bool has(const QString &prefix)
    {
        m_reports << m_receiver.take();
        for (const QString &report : std::as_const(m_reports)) {
            if (report.startsWith(prefix))
                return true;
        }
        return false;
    }
    // Returns the text after the name for each matching report. The blank is part of the match, so
    // a longer name with the same beginning does not count, and a report without an argument gives
    // an empty entry.
    QStringList reportsNamed(const QString &name)
    {
        m_reports << m_receiver.take();
        QStringList found;
        for (const QString &report : std::as_const(m_reports)) {
            if (report.startsWith(name + QLatin1Char(' ')))
                found << report.mid(name.size() + 1);
        }
        return found;
    }
    // Builds a page whose text is already decoded, in Content. A page still waiting as bytes has
    // Body set instead, as in ScansTheNewestPageFirst.
    static URLQueue page(const QString &url, const QString &html, qint64 status = 200)
    {
        URLQueue item;
        item.OriginalURL = url;
        item.HTTPStatus = status;
        item.Content = html;
        return item;
    }
    // AddQueue returns before the page has been scanned, so reports about links are complete only
    // after this has returned true. False means that the time ran out.
    bool idle()
    {
        return TestSupport::waitFor([this] { return !m_worker->IsScanning(); });
    }

    // Members are destroyed from last to first, so the worker goes before the notifier and the
    // receiver it holds pointers to, and before the folder with its database.
    QTemporaryDir m_dir;
    RecordingReceiver m_receiver;
    RecordingNotifier m_notifier;
    std::unique_ptr<CollectURLs> m_worker;
    QStringList m_reports;
};

TEST_F(CrawlWorker, RecordsResultsAndFollowsLinksOfPagesWithText)
{
    EXPECT_TRUE(m_worker->IsScanning() == false);
    m_worker->AddQueue(page(QStringLiteral("http://example.com/"),
        QStringLiteral("<html><a href=\"a.html\">A</a> <a href='b.html'>B</a><br> <img src=\"x.png\"></html>")));
    // An item with a status but no text, which only has a result to record. The 404 puts it among
    // the error reports rather than the checked ones.
    URLQueue head;
    head.OriginalURL = QStringLiteral("http://example.com/x.png");
    head.HTTPStatus = 404;
    m_worker->AddQueue(head);
    EXPECT_TRUE(m_worker->IsScanning());
    ASSERT_TRUE(idle());
    // The image of the page is missing from this list: its address was not followed as a link.
    EXPECT_EQ(reportsNamed(QStringLiteral("UniqueURLAdded")),
        (QStringList {QStringLiteral("http://example.com/a.html"), QStringLiteral("http://example.com/b.html")}));
    EXPECT_EQ(reportsNamed(QStringLiteral("UniqueURLChecked")), QStringList {QStringLiteral("http://example.com/")});
    EXPECT_EQ(reportsNamed(QStringLiteral("UniqueErrorURLChecked")),
        QStringList {QStringLiteral("http://example.com/x.png")});
}

TEST_F(CrawlWorker, ScansTheNewestPageFirst)
{
    // Suspending holds back the scanning of pages but not the recording of results, so the four
    // pages pile up and their order can be seen.
    m_worker->Suspend();
    for (const char *name : {"one", "two", "three"}) {
        const QString file = QString::fromLatin1(name);
        m_worker->AddQueue(page(QStringLiteral("http://example.com/") + file + QStringLiteral(".html"),
            QStringLiteral("<a href=\"from-") + file + QStringLiteral(".html\">x</a>")));
    }
    // A page that waits undecoded counts its bytes until it is scanned.
    URLQueue raw;
    raw.OriginalURL = QStringLiteral("http://example.com/raw.html");
    raw.HTTPStatus = 200;
    raw.Body = QByteArrayLiteral("<a href=\"from-raw.html\">x</a>");
    m_worker->AddQueue(raw);
    // Four recorded results prove that the worker has taken in all four pages. Resuming earlier
    // would leave the order to timing.
    ASSERT_TRUE(TestSupport::waitFor([this] { return reportsNamed(QStringLiteral("UniqueURLChecked")).size() == 4; }));
    EXPECT_TRUE(m_worker->IsScanning());
    EXPECT_TRUE(reportsNamed(QStringLiteral("UniqueURLAdded")).isEmpty());
    // The three decoded pages may count as well, so the bytes of the raw page are only a lower
    // bound.
    EXPECT_GE(m_worker->pendingBytes(), raw.Body.size());
    m_worker->Resume();
    ASSERT_TRUE(idle());
    EXPECT_EQ(m_worker->pendingBytes(), 0);
    // Last in, first out: raw was queued last and is scanned first, one was queued first and comes
    // last.
    EXPECT_EQ(reportsNamed(QStringLiteral("UniqueURLAdded")),
        (QStringList {QStringLiteral("http://example.com/from-raw.html"),
            QStringLiteral("http://example.com/from-three.html"), QStringLiteral("http://example.com/from-two.html"),
            QStringLiteral("http://example.com/from-one.html")}));
}

TEST_F(CrawlWorker, MetaRefreshRecordsTheRedirect)
{
    // The link after the meta tag must not be reported, since the refresh target takes the place
    // of the page's other links.
    m_worker->AddQueue(page(QStringLiteral("http://example.com/"),
        QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url=next.html\"><a href=\"ignored.html\">x</a>")));
    ASSERT_TRUE(idle());
    EXPECT_EQ(
        reportsNamed(QStringLiteral("UniqueURLAdded")), QStringList {QStringLiteral("http://example.com/next.html")});
}

TEST_F(CrawlWorker, StopDropsQueuedPagesAndReportsOnce)
{
    // Keeps all five pages unscanned, so that the stop finds a full queue.
    m_worker->Suspend();
    for (int i = 0; i < 5; ++i)
        m_worker->AddQueue(page(
            QStringLiteral("http://example.com/p%1.html").arg(i), QStringLiteral("<a href=\"q%1.html\">x</a>").arg(i)));
    m_worker->requestStop();
    ASSERT_TRUE(TestSupport::waitFor([this] { return has(QStringLiteral("KillThread")); }));
    ASSERT_TRUE(idle());
    EXPECT_FALSE(m_worker->isRunning());
    EXPECT_EQ(reportsNamed(QStringLiteral("KillThread")).size(), 1);
    // Results handed over before the stop are recorded; no link is followed.
    EXPECT_EQ(reportsNamed(QStringLiteral("UniqueURLChecked")).size(), 5);
    EXPECT_TRUE(reportsNamed(QStringLiteral("UniqueURLAdded")).isEmpty());
    // A page handed over after the stop is not taken up, so the worker stays idle.
    m_worker->AddQueue(page(QStringLiteral("http://example.com/late.html"), QStringLiteral("x")));
    EXPECT_FALSE(m_worker->IsScanning());
}

TEST_F(CrawlWorker, AFailedCommitStopsTheScanWithAMessage)
{
    // Writes past the current size of the site files fail from here on, as
    // on a full disk; the first batch commit is the first write.
    qint64 largest = 0;
    // The limit holds for the size of every file the process writes, so it is set from the largest
    // file already there.
    for (const QFileInfo &file : QDir(m_dir.filePath(QStringLiteral("site"))).entryInfoList(QDir::Files))
        largest = std::max(largest, file.size());
    struct rlimit saved {
    };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit is lowered. The hard limit stays, which is what allows the process to
    // raise the soft one again afterwards.
    struct rlimit limited = saved;
    limited.rlim_cur = rlim_t(largest + 4096);
    // By default SIGXFSZ ends the process. When it is ignored, the write beyond the limit fails
    // with an error the worker can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    QString links;
    // One link more than kCommitEvery, so this page alone goes past the size of a batch.
    for (qint64 i = 0; i <= CollectURLs::kCommitEvery; ++i)
        links += QStringLiteral("<a href=\"l%1.html\">x</a>").arg(i);
    m_worker->AddQueue(page(QStringLiteral("http://example.com/"), links));
    m_worker->AddQueue(page(QStringLiteral("http://example.com/next.html"), QStringLiteral("<a href=\"n.html\">")));
    // Both outcomes are only stored here. The limit and the signal handler belong to the whole
    // process and must be restored before the first assertion, which would leave the function on
    // failure and pass them on to later tests.
    const bool ended = TestSupport::waitFor([this] { return has(QStringLiteral("KillThread")); });
    const bool stopped = TestSupport::waitFor([this] { return !m_worker->isRunning(); });
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    ASSERT_TRUE(ended);
    ASSERT_TRUE(stopped);
    ASSERT_FALSE(m_notifier.messages.isEmpty());
    const QString site = QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("site/site Profile")));
    EXPECT_TRUE(m_notifier.messages[0].startsWith(QStringLiteral("The changes could not be saved to ") + site + u':'))
        << m_notifier.messages[0].toStdString();
    EXPECT_EQ(reportsNamed(QStringLiteral("KillThread")).size(), 1);
}

// Throws from its first message box, as any failing call inside the worker
// would; keeps the later messages.
class FailingNotifier final : public UserNotifier
{
public:
    // The worker calls this while the test reads messages(), hence the mutex. The locker also
    // releases it when the exception leaves the function.
    void showMessage(const QString &text) override
    {
        QMutexLocker lock(&m_mutex);
        if (!m_failed) {
            // Set before the throw; otherwise the message about the stopped scan would throw as
            // well.
            m_failed = true;
            throw RuntimeException(QStringLiteral("Failed to show: ") + text);
        }
        m_messages << text;
    }
    QStringList messages()
    {
        // The list is copied under the lock, so the caller holds its own copy.
        QMutexLocker lock(&m_mutex);
        return m_messages;
    }

private:
    QMutex m_mutex;
    bool m_failed = false;
    QStringList m_messages;
};

TEST(CrawlWorkerFailure, AnExceptionEndsTheScanOnceAndTellsTheUser)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("site")));
    RecordingReceiver receiver;
    FailingNotifier notifier;
    CollectURLs worker(&receiver, &notifier);
    worker.BaseURL = QStringLiteral("http://example.com/");
    worker.SiteFolder = dir.filePath(QStringLiteral("site"));
    worker.Settings = CrawlSettings::defaults();
    worker.Run();
    QStringList reports;
    // Works like has() in the fixture: it adds new reports to the list and searches the whole
    // list, so the count of KillThread below covers everything seen.
    const auto seen = [&](const QString &prefix) {
        reports << receiver.take();
        return std::any_of(reports.begin(), reports.end(), [&](const QString &r) { return r.startsWith(prefix); });
    };
    ASSERT_TRUE(TestSupport::waitFor([&] { return seen(QStringLiteral("DBCreated")); }));
    // Another connection holds the write lock: the worker's next write fails
    // and its error message throws.
    Sqlite::Database other;
    ASSERT_TRUE(other.open(dir.filePath(QStringLiteral("site/site Profile")), false));
    // BEGIN IMMEDIATE takes the write lock at once and not at the first write. It has to come
    // after DBCreated, or the worker could not set up its database.
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
    URLQueue item;
    item.OriginalURL = QStringLiteral("http://example.com/");
    item.HTTPStatus = 200;
    item.Content = QStringLiteral("<a href=\"a.html\">a</a>");
    worker.AddQueue(item);
    ASSERT_TRUE(TestSupport::waitFor([&] { return seen(QStringLiteral("KillThread")); }));
    ASSERT_TRUE(TestSupport::waitFor([&] { return !worker.isRunning(); }));
    EXPECT_EQ(reports.filter(QRegularExpression(QStringLiteral("^KillThread"))).size(), 1);
    // The first message threw and was not stored, so the list holds just the one shown after the
    // exception was caught.
    EXPECT_EQ(
        notifier.messages(), QStringList {QStringLiteral("The scan of http://example.com/ stopped after an error.")});
    other.rollback();
}

TEST(CrawlWorkerStart, ADatabaseThatCannotBeCreatedEndsTheScan)
{
    RecordingReceiver receiver;
    RecordingNotifier notifier;
    CollectURLs worker(&receiver, &notifier);
    worker.BaseURL = QStringLiteral("http://example.com/");
    worker.SiteFolder = QStringLiteral("/nonexistent/velmora/site");
    worker.Run();
    QStringList reports;
    // Ends at the first report of any kind, so the comparison below also shows that no DBCreated
    // came before KillThread.
    ASSERT_TRUE(TestSupport::waitFor([&] {
        reports << receiver.take();
        return !reports.isEmpty();
    }));
    // The trailing blank belongs to the report: KillThread comes with an empty argument.
    EXPECT_EQ(reports, QStringList {QStringLiteral("KillThread ")});
}
} // namespace
