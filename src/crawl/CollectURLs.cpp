/*
 * Runs a loop on a worker thread that records fetch results in the site database and scans at most
 * one waiting page per turn. AddQueue puts results into the inbox, takeWork moves them out,
 * recordResults stores them and FindLinks passes a page's links to the database. What the database
 * reports is gathered in m_batch, and flush posts it to deliver on the object's own thread. There
 * m_pending falls by the number of finished results, so each result must be counted in m_finished
 * once. Run must come before AddQueue, which ignores results while the worker is not running.
 */
#include "CollectURLs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

#include "CollectURLsSocket.h"
#include "MessageReceiver.h"
#include "SiteURLS.h"
#include "LinkExtraction.h"
#include "mURLs.h"
#include "UserNotifier.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/UnhandledException.h"

// The system debug log of the crawl: one line per scanned page, off unless
// QT_LOGGING_RULES asks for "velmora.crawl.debug=true".
Q_LOGGING_CATEGORY(lcCrawl, "velmora.crawl", QtInfoMsg)

namespace
{
// A batch goes back to the main thread when the worker runs out of work, or
// after this long or this many reports while it is busy.
constexpr qint64 kFlushAfterMs = 2;
// Compared with the list of entries, in which a whole run of counted names takes at most two
// places.
constexpr size_t kFlushAfterReports = 2000;
} // namespace

// One entry of a batch, in one of three forms: an error with its four details, a count greater
// than 0 for a name, or a single message whose value travels in url. deliver tests them in that
// order.
struct CollectURLs::Report {
    bool error = false;
    // For the counted names: how many reports this entry stands for.
    qint64 count = 0;
    QString name;
    QString url;
    QString referrer;
    qint64 code = 0;
    QString message;
};

// Collects the reports made on the worker for the next batch.
class CollectURLs::BatchReceiver final : public MessageReceiver
{
public:
    QVariant ReceiveMessage(const QString &name, const QVariant &value) override
    {
        // The receiver only counts these two, and every found link makes two
        // of them: a run of them travels as one entry for each name.
        if (name == CrawlMessages::kURLAdded) {
            ++m_added;
            return {};
        }
        if (name == CrawlMessages::kURLChecked) {
            ++m_checked;
            return {};
        }
        // Closing the run first keeps the order of reports: three added and three checked links
        // followed by a message become a checked entry of 3, an added entry of 3, then the
        // message.
        takeCounts();
        reports.push_back({false, 0, name, value.toString(), {}, 0, {}});
        return {};
    }
    void SendErrorURL(const QString &url, const QString &referrer, qint64 code, const QString &message) override
    {
        takeCounts();
        reports.push_back({true, 0, {}, url, referrer, code, message});
    }
    // Ends the current run of counted reports.
    void takeCounts()
    {
        if (m_checked > 0)
            reports.push_back({false, std::exchange(m_checked, 0), CrawlMessages::kURLChecked, {}, {}, 0, {}});
        if (m_added > 0)
            reports.push_back({false, std::exchange(m_added, 0), CrawlMessages::kURLAdded, {}, {}, 0, {}});
    }
    bool isEmpty() const { return reports.empty() && m_added == 0 && m_checked == 0; }
    std::vector<Report> reports;
    QElapsedTimer sinceFlush;

private:
    qint64 m_added = 0;
    qint64 m_checked = 0;
};

CollectURLs::CollectURLs(MessageReceiver *receiver, UserNotifier *notifier, QObject *parent)
    : QObject(parent), m_receiver(receiver), m_notifier(notifier), m_batch(std::make_unique<BatchReceiver>())
{
}

// The worker uses this object throughout, so it must be joined before any member goes. The
// database is released by hand because it points to m_batch, which is declared later and would be
// destroyed first.
CollectURLs::~CollectURLs()
{
    if (m_thread) {
        requestQuit();
        m_thread->wait();
    }
    // The thread closed its database on its way out; one that never ran has none.
    MyDB.reset();
}

void CollectURLs::Run()
{
    // The thread object is kept after it ends, so one object runs one scan and a second call does
    // nothing.
    if (m_thread)
        return;
    // A user name and password never reach the site file.
    m_baseURL = mURLs::StripUserInfo(BaseURL);
    // Set before the thread starts, so that AddQueue accepts results as soon as Run returns.
    m_running = true;
    m_thread.reset(QThread::create([this] { threadMain(); }));
    m_thread->setObjectName(QStringLiteral("CollectURLs"));
    connect(m_thread.get(), &QThread::finished, this, &CollectURLs::ended, Qt::QueuedConnection);
    m_thread->start();
}

bool CollectURLs::isRunning() const
{
    return m_running;
}

void CollectURLs::AddQueue(const URLQueue &item, qsizetype wakeAt)
{
    if (!m_running)
        return;
    // Counted before the worker can see the item; otherwise its subtraction could come first and
    // make the total negative for a moment.
    m_pendingBytes.fetch_add(weightOf(item), std::memory_order_relaxed);
    QMutexLocker lock(&m_mutex);
    m_inbox.push_back(item);
    m_inboxSize.store(qsizetype(m_inbox.size()), std::memory_order_release);
    ++m_pending;
    // With wakeAt 5, four results leave a sleeping worker asleep and the fifth wakes it. A worker
    // that is awake finds them on its next turn.
    if (m_waiting && qsizetype(m_inbox.size()) >= wakeAt)
        m_wake.wakeAll();
}

void CollectURLs::requestHeld()
{
    QMutexLocker lock(&m_mutex);
    // A flag, not a count: two requests made before the worker looks are answered by one sending.
    m_sendHeld = true;
    if (m_waiting)
        m_wake.wakeAll();
}

void CollectURLs::wake()
{
    QMutexLocker lock(&m_mutex);
    if (m_waiting && !m_inbox.empty())
        m_wake.wakeAll();
}

void CollectURLs::requestStop()
{
    QMutexLocker lock(&m_mutex);
    m_stop = true;
    m_paused = false;
    m_wake.wakeAll();
}

void CollectURLs::requestQuit()
{
    QMutexLocker lock(&m_mutex);
    m_quit = true;
    m_paused = false;
    m_wake.wakeAll();
}

// Also true before Run. isRunning can turn false slightly earlier, while the thread is still on
// its way out.
bool CollectURLs::hasEnded() const
{
    return !m_thread || m_thread->isFinished();
}

void CollectURLs::Suspend()
{
    // Only pages are held back: the one being scanned is finished, and arriving results are still
    // recorded. Nobody has to be woken, so no lock is needed.
    m_paused = true;
}

void CollectURLs::Resume()
{
    // Under the lock the change cannot fall between the worker's test and its wait, where the
    // wake-up would be lost.
    QMutexLocker lock(&m_mutex);
    m_paused = false;
    m_wake.wakeAll();
}

bool CollectURLs::isiWebSite(const QString &text)
{
    return text.contains(QStringLiteral("<meta name=\"iWeb-Build\" content=\"local-build-"), Qt::CaseSensitive) ||
        text.contains(QStringLiteral("Scripts/iWebSite.js"), Qt::CaseSensitive);
}

void CollectURLs::threadMain()
{
    try {
        createDatabase();
        if (!MyDB) {
            m_batch->ReceiveMessage(CrawlMessages::kKillThread, QVariant());
            flush(true);
            m_running = false;
            return;
        }
        std::vector<URLQueue> arrived;
        while (takeWork(arrived)) {
            recordResults(arrived);
            if (m_stop) {
                StopMe();
                return;
            }
            if (m_sendHeld.exchange(false))
                sendHeld();
            if (!m_paused && !MyQueue.empty()) {
                // Newest first: the page fetched last is scanned first.
                URLQueue item = std::move(MyQueue.back());
                MyQueue.pop_back();
                // Taken before decoding, which empties Body and fills Content. The amount
                // subtracted must equal the one AddQueue added.
                const qint64 weight = weightOf(item);
                if (!item.Body.isEmpty()) {
                    item.Content = CollectURLsSocket::decodePage(item.Body, item.BodyCharset);
                    item.Body = QByteArray();
                }
                FindLinks(item);
                // Stored before the result is reported as finished, so whoever sees it finished
                // also sees the links it left held.
                m_held.store(MyDB->heldCount(), std::memory_order_release);
                m_pendingBytes.fetch_sub(weight, std::memory_order_relaxed);
                ++m_finished;
                // Tested again because FindLinks can set m_stop itself when a commit fails.
                if (m_stop) {
                    StopMe();
                    return;
                }
            }
            flush(false);
        }
        flush(true);
        if (!m_commitFailed)
            (void)MyDB->CloseDB();
    } catch (...) {
        // Nothing may leave the thread: the exception goes to the main
        // thread's handler and the scan ends as after a stop.
        UnhandledException::post(std::current_exception());
        if (m_notifier)
            m_notifier->showMessage(QStringLiteral("The scan of %1 stopped after an error.").arg(m_baseURL));
        m_batch->ReceiveMessage(CrawlMessages::kKillThread, QVariant());
        flush(true);
        if (MyDB)
            (void)MyDB->CloseDB();
    }
    m_running = false;
}

void CollectURLs::createDatabase()
{
    auto db = std::make_unique<SiteURLS>();
    db->setNotifier(m_notifier);
    // The file is named after the last part of the folder: "/sites/one" gives "one". A trailing
    // slash would give an empty name.
    db->NewDB(QFileInfo(SiteFolder).fileName(), SiteFolder);
    if (db->LastErrorCode != 0) {
        // The database has shown why; a scan without its file cannot go on.
        return;
    }
    db->mMessage = m_batch.get();
    db->VarsToStrip = Settings.varsToStrip;
    const qsizetype www = m_baseURL.indexOf(QLatin1String("www."), 0, Qt::CaseInsensitive);
    db->SetWWWOption(www >= 0 && www < 9);
    db->AddOption(QStringLiteral("CurrentURL"), m_baseURL);
    db->AddBaseURL(m_baseURL);
    m_tagTable = std::make_unique<LinkExtraction::TagTable>();
    for (const auto &tag : std::as_const(Settings.tagsToScan))
        m_tagTable->add(tag.first, tag.second);
    db->UpdateSQLWhere = UpdateSQL;
    // m_queuedUnits is the main thread's figure and does not know of links still in this batch, so
    // those are added. With a limit of 1000, 900 queued and 60 unsent, a link of 40 fits exactly
    // and the next one is refused.
    db->QueueHasRoom = [this](qsizetype length) {
        if (m_queuedUnits.load(std::memory_order_relaxed) + m_unsentUnits + length > MaxQueuedUnits)
            return false;
        m_unsentUnits += length;
        return true;
    };
    db->WriteOptionsToDB();
    // Assigned last, so a null MyDB tells threadMain that creation failed.
    MyDB = std::move(db);
    m_batch->ReceiveMessage(CrawlMessages::kDBCreated, MyDB->DataBaseFile);
    flush(true);
}

bool CollectURLs::takeWork(std::vector<URLQueue> &arrived)
{
    arrived.clear();
    // The main thread hands results over all the time: while pages wait here
    // and nothing new arrived, the lock is left to it.
    if (!MyQueue.empty() && !m_paused && !m_stop && !m_quit && m_inboxSize.load(std::memory_order_acquire) == 0)
        return true;
    QMutexLocker lock(&m_mutex);
    auto hasWork = [this] {
        return m_quit || m_stop || m_sendHeld || !m_inbox.empty() || (!MyQueue.empty() && !m_paused);
    };
    if (!hasWork()) {
        // Everything gathered is sent before sleeping, or the receiver would wait for it. The lock
        // is released meanwhile, so work can arrive, and the loop below tests again before it
        // waits.
        lock.unlock();
        flush(true);
        lock.relock();
        m_waiting = true;
        while (!hasWork())
            m_wake.wait(&m_mutex);
        m_waiting = false;
    }
    if (m_quit)
        return false;
    arrived.swap(m_inbox);
    m_inboxSize.store(0, std::memory_order_relaxed);
    return true;
}

void CollectURLs::recordResults(std::vector<URLQueue> &arrived)
{
    for (URLQueue &item : arrived) {
        MyDB->SETCheckedURL(item.OriginalURL, item.HTTPStatus, item.MyDate);
        // A result without text needs no scan and is finished here; the others are finished after
        // their scan or when StopMe drops them.
        if (item.Content.isEmpty() && item.Body.isEmpty()) {
            finishBytes(item);
            ++m_finished;
        } else {
            MyQueue.push_back(std::move(item));
        }
    }
    arrived.clear();
}

// Body counts in bytes and Content in two-byte characters: a body of 1000 and a content of 200
// weigh 1400.
qint64 CollectURLs::weightOf(const URLQueue &item)
{
    return item.Body.size() + item.Content.size() * qint64(sizeof(QChar));
}

void CollectURLs::finishBytes(const URLQueue &item)
{
    m_pendingBytes.fetch_sub(weightOf(item), std::memory_order_relaxed);
}

void CollectURLs::FindLinks(const URLQueue &item)
{
    if (!item.Content.isEmpty()) {
        const QString address = LinkExtraction::pageAddress(item.actualURL, item.OriginalURL);
        if (!iWebFeedScanned && isiWebSite(item.Content)) {
            MyDB->AddURLToCheck(mURLs::ResolveRelativeURL(QStringLiteral("feed.xml"), address), address, 0);
            iWebFeedScanned = true;
        }
        const LinkExtraction::PageLinks found = LinkExtraction::FindLinks(item.Content, address, *m_tagTable, &m_stop);
        // These views hold no text of their own; the links in found must stay alive while they are
        // used.
        std::vector<QStringView> urls;
        urls.reserve(size_t(found.links.size()));
        for (const auto &link : found.links)
            urls.push_back(link.url);
        MyDB->PrefetchLinks(urls);
        for (const auto &link : found.links) {
            if (m_stop)
                break;
            MyDB->AddURLToCheck(link.url, address, link.position);
        }
        Iterations += found.counted;
        if (found.refresh && !m_stop) {
            // Only a refresh on the start page moves the base address. The page's status, recorded
            // when the result arrived, is then set to the refresh code.
            if (mURLs::IsSameURL(address, m_baseURL) && !found.refreshTarget.isEmpty())
                m_baseURL = found.refreshTarget;
            MyDB->SETCheckedURL(item.OriginalURL, ResultCodes::kMetaRefresh, QString());
        }
        qCDebug(lcCrawl).noquote() << "SCANNING-DONE:" << RuntimeExceptionPlus::maskSecrets(address);
    }
    countWork(1);
}

void CollectURLs::countWork(qint64 units)
{
    Iterations += units;
    // Tested once a page is done, so a commit never splits a page. At 990, a page with 25 counted
    // links brings 1015, plus 1 for the page itself, and 1016 triggers the commit.
    if (Iterations >= kCommitEvery && !m_commitFailed) {
        Iterations = 0;
        if (!MyDB->CommitDB()) {
            // Going on would only lose more: the scan ends with what is saved.
            m_commitFailed = true;
            if (m_notifier)
                m_notifier->showMessage(MyDB->commitFailure());
            (void)MyDB->LinksDb->rollback();
            m_stop = true;
        }
    }
}

void CollectURLs::sendHeld()
{
    for (const QString &url : MyDB->takeHeld(kHeldUnitsPerSending))
        m_batch->ReceiveMessage(CrawlMessages::kHeldURL, url);
    m_held.store(MyDB->heldCount(), std::memory_order_release);
    // Sent even when nothing was held, so every sending has an end the receiver can wait for.
    m_batch->ReceiveMessage(CrawlMessages::kHeldURLsSent, QVariant());
    flush(true);
}

void CollectURLs::StopMe()
{
    {
        QMutexLocker lock(&m_mutex);
        std::vector<URLQueue> late;
        late.swap(m_inbox);
        m_inboxSize.store(0, std::memory_order_relaxed);
        lock.unlock();
        // Late results are still recorded, outside the lock. With 4 pages queued and 3 late
        // results, one of them empty, this finishes 1 and queues 2, and the 6 pages are then
        // finished unscanned.
        recordResults(late);
    }
    m_finished += qint64(MyQueue.size());
    for (const URLQueue &item : MyQueue)
        finishBytes(item);
    MyQueue.clear();
    if (m_commitFailed)
        (void)MyDB->LinksDb->rollback();
    (void)MyDB->CloseDB();
    m_batch->ReceiveMessage(CrawlMessages::kKillThread, QVariant());
    flush(true);
    m_running = false;
}

void CollectURLs::flush(bool force)
{
    // Finished results without any report still need a batch, or m_pending would never reach 0.
    if (m_batch->isEmpty() && m_finished == 0)
        return;
    // While work is waiting, a batch younger than 2 ms with fewer than 2000 entries is held back
    // to spare the main thread. The first batch leaves at once, since the timer has not started.
    if (!force && m_batch->sinceFlush.isValid() && m_batch->sinceFlush.elapsed() < kFlushAfterMs &&
        m_batch->reports.size() < kFlushAfterReports) {
        if (!MyQueue.empty() || m_inboxSize.load(std::memory_order_acquire) > 0)
            return;
    }
    m_batch->takeCounts();
    m_unsentUnits = 0;
    std::vector<Report> reports;
    reports.swap(m_batch->reports);
    const qint64 finished = std::exchange(m_finished, 0);
    m_batch->sinceFlush.start();
    QMetaObject::invokeMethod(
        this, [this, reports = std::move(reports), finished] { deliver(reports, finished); }, Qt::QueuedConnection);
}

void CollectURLs::deliver(const std::vector<Report> &reports, qint64 finished)
{
    // A handler may release this object; stop delivering when it does.
    QPointer<CollectURLs> self(this);
    for (const Report &report : reports) {
        if (report.error)
            m_receiver->SendErrorURL(report.url, report.referrer, report.code, report.message);
        else if (report.count > 0)
            m_receiver->ReceiveCount(report.name, report.count);
        else
            m_receiver->ReceiveMessage(report.name, report.url);
        if (!self)
            return;
    }
    // Lowered after the reports, so IsScanning is still true while the handlers of this batch run.
    m_pending -= finished;
    Q_EMIT progressed();
}
