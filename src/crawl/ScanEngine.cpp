/*
 * Drives a scan between a pool of sockets and a worker. Robots text creates the worker, whose
 * database message builds the sockets and starts the link timer. From then on URLs pass from
 * URLsToCheck to free sockets, results pass to the worker, and its messages bring new URLs back.
 * Counters and lists fill on the way and are drained in small portions by the list timer. An
 * active link timer is the sign that URLs may go out, so pausing, stopping and ending all stop it.
 * Both ways to the end meet in endScan, which acts once per StartCheck.
 */
#include "ScanEngine.h"

#include <QFileInfo>

#include "CollectURLs.h"
#include "HTTPRobots.h"
#include "mURLs.h"
#include "UserNotifier.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"

namespace
{
constexpr int kUpdateListMs = 200;
constexpr int kThreadKilledMs = 100;
constexpr int kPagesPerUpdate = 15;
constexpr int kRejectedPerUpdate = 10;
// With a delay of 0 URLs go out as sockets free up; the tick then only
// watches for the end of the scan.
constexpr int kIdleTickMs = 5;
// While URLs wait to be fetched, results reach a sleeping worker this many at
// a time: each wake-up is a system call and a trip through the scheduler. The
// worker is woken at once when the fetches would run dry without it, and by
// every tick of the link timer.
constexpr qsizetype kWakeBatch = 16;

// Carries message boxes the worker asks for to the main thread.
class WorkerNotifier final : public UserNotifier
{
public:
    // The target is a function, not a pointer, so the notifier is looked up when a message is
    // shown and may change after the worker was made.
    explicit WorkerNotifier(ScanEngine *engine, std::function<UserNotifier *()> target)
        : m_engine(engine), m_target(std::move(target))
    {
    }
    void showMessage(const QString &text) override
    {
        // The lambda holds copies of the target and the text, so it does not depend on this object
        // when it runs. With the engine as context, Qt drops the call if the engine is destroyed
        // first.
        QMetaObject::invokeMethod(
            m_engine, [target = m_target, text] { target()->showMessage(text); }, Qt::QueuedConnection);
    }
    void beep() override
    {
        QMetaObject::invokeMethod(
            m_engine, [target = m_target] { target()->beep(); }, Qt::QueuedConnection);
    }

private:
    ScanEngine *m_engine;
    std::function<UserNotifier *()> m_target;
};
} // namespace

// Codes without a text of their own keep their number: 500 becomes "HTTP Response: 500".
QString ScanEngine::reasonText(qint64 code)
{
    switch (code) {
    case 301:
        return QStringLiteral("Too many redirects (301)");
    case 302:
        return QStringLiteral("Too many redirects (302)");
    case 404:
        return QStringLiteral("Page not found (404)");
    case ResultCodes::kExcludedByFilter:
        return QStringLiteral("Excluded by filter");
    case ResultCodes::kURLTooLong:
        return QStringLiteral("URL too long");
    case ResultCodes::kInvalidURL:
        return QStringLiteral("Invalid URL Format");
    case ResultCodes::kRobotsDisallowed:
        return QStringLiteral("Robots disallowed");
    case ResultCodes::kProtocolError:
        return QStringLiteral("Protocol error");
    case ResultCodes::kTimedOut:
        return QStringLiteral("Timed out");
    // Failed fetches: the negated socket code (Http::resultCode).
    case -22:
        return QStringLiteral("Connection refused or server unreachable");
    case -100:
        return QStringLiteral("The fetch could not start");
    case -101:
        return QStringLiteral("Secure connection failed");
    case -102:
        return QStringLiteral("Connection dropped");
    case -103:
        return QStringLiteral("Host name not found");
    case -107:
        return QStringLiteral("The address cannot be requested");
    default:
        return QStringLiteral("HTTP Response: ") + QString::number(code);
    }
}

ScanEngine::ScanEngine(const CrawlSettings &settings, QObject *parent) : QObject(parent), m_settings(settings.clamped())
{
    m_workerNotifier =
        std::make_unique<WorkerNotifier>(this, [this] { return m_notifier ? m_notifier : UserNotifier::fallback(); });
    m_linkTimer.setInterval(1000);
    connect(&m_linkTimer, &QTimer::timeout, this, &ScanEngine::TMR_Action);
    connect(&m_linkTimer, &LinkTimer::AbortCheck, this, &ScanEngine::TMR_AbortCheck);
    m_updateList.setInterval(kUpdateListMs);
    connect(&m_updateList, &QTimer::timeout, this, &ScanEngine::TMRUpdateList_Action);
    m_threadKilled.setInterval(kThreadKilledMs);
    m_threadKilled.setSingleShot(true);
    connect(&m_threadKilled, &QTimer::timeout, this, &ScanEngine::TMRThreadKilled_Action);
    // The default last step of a scan: it deletes the worker and returns true, which lets endScan
    // emit GoToNextPanel.
    ListSiteDetails = [this](bool) {
        releaseWorker();
        return true;
    };
}

ScanEngine::~ScanEngine()
{
    // Fetches end before the worker is deleted, since sockets deliver their results to it through
    // handOver.
    m_linkTimer.stop();
    m_linkTimer.StopAllSockets();
    m_worker.reset();
}

// Clears what the last scan left in the lists, counters and flags. The worker is not touched, and
// gotRobots starts nothing while one exists, so an old worker must be released before the next
// robots message.
void ScanEngine::StartCheck()
{
    m_robots.reset();
    URLsToCheck.clear();
    URLsToAddToList.clear();
    mErroredURLS.clear();
    TempUniqueLinksAdded = TempTotalLinksChecked = TempLinksChecked = 0;
    IncludeExtensions = m_settings.includeExtensions;
    m_totals = {};
    m_ended = false;
    m_awaitingHeld = false;
}

// An empty result means the URL is accepted. The refusal quotes the URL with its user info
// stripped, so no password appears in the message.
QString ScanEngine::refusedStartURL(const QString &url)
{
    if (mURLs::HasUserInfo(url))
        return QStringLiteral("The start URL %1 holds a user name or password; enter the address without them.")
            .arg(mURLs::StripUserInfo(url));
    return {};
}

bool ScanEngine::IsScanning() const
{
    return m_worker && m_worker->IsScanning();
}

bool ScanEngine::isPaused() const
{
    return m_worker && m_worker->isSuspended();
}

// Names are matched without regard to case, an unknown name is ignored, and the returned value is
// empty for each message.
QVariant ScanEngine::ReceiveMessage(const QString &name, const QVariant &value)
{
    try {
        auto is = [&name](const QString &known) { return name.compare(known, Qt::CaseInsensitive) == 0; };
        if (is(CrawlMessages::kUniqueURLAdded)) {
            ++TempUniqueLinksAdded;
            URLsToCheck.append(value.toString());
            queueChanged();
            // Without a delay a new URL goes out at once if a socket is free. Before dbCreated
            // starts the timer, or during a pause, it just waits in the list.
            if (m_settings.delayMs <= 0 && m_linkTimer.isActive())
                handOut();
        } else if (is(CrawlMessages::kUniqueURLHeld)) {
            // Counted as a unique link but not queued; the URL itself may come later as kHeldURL,
            // which therefore does not count it again.
            ++TempUniqueLinksAdded;
        } else if (is(CrawlMessages::kHeldURL)) {
            URLsToCheck.append(value.toString());
            queueChanged();
        } else if (is(CrawlMessages::kHeldURLsSent)) {
            // Cleared before the hand-out, which would otherwise stop at an empty queue as if the
            // answer were still to come.
            m_awaitingHeld = false;
            if (m_settings.delayMs <= 0 && m_linkTimer.isActive())
                handOut();
        } else if (is(CrawlMessages::kUniqueURLChecked)) {
            URLsToAddToList.append(value.toString());
            // Starting an active QTimer restarts its interval, so without this test pages arriving
            // less than 200 ms apart would keep putting the update off.
            if (!m_updateList.isActive())
                m_updateList.start();
        } else if (is(CrawlMessages::kURLAdded)) {
            ++TempTotalLinksChecked;
        } else if (is(CrawlMessages::kURLChecked)) {
            ++TempLinksChecked;
        } else if (is(CrawlMessages::kGotRobots)) {
            gotRobots(value.toString());
        } else if (is(CrawlMessages::kKillThread)) {
            killThread();
        } else if (is(CrawlMessages::kDBCreated)) {
            dbCreated(value.toString());
        }
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(
            e, QStringLiteral("WNDMain.ReceiveMessage ") + name + QLatin1Char(' ') + value.toString());
    }
    return {};
}

// The two frequent counters grow in one addition; other names fall back to one ReceiveMessage call
// per count.
void ScanEngine::ReceiveCount(const QString &name, qint64 count)
{
    if (name.compare(CrawlMessages::kURLAdded, Qt::CaseInsensitive) == 0)
        TempTotalLinksChecked += count;
    else if (name.compare(CrawlMessages::kURLChecked, Qt::CaseInsensitive) == 0)
        TempLinksChecked += count;
    else
        MessageReceiver::ReceiveCount(name, count);
}

// The message argument is ignored and the text derived from the code. The rejected total grows
// here, on arrival, while uniqueScanned waits until the URL is shown.
void ScanEngine::SendErrorURL(const QString &url, const QString &referrer, qint64 code, const QString &)
{
    cURLErrorData error;
    error.Code = code;
    error.URl = url;
    error.ReferringURl = referrer;
    error.Message = reasonText(code);
    mErroredURLS.append(error);
    ++m_totals.rejected;
}

void ScanEngine::gotRobots(const QString &text)
{
    if (CurrentURL.isEmpty() && m_notifier)
        m_notifier->beep();
    if (m_worker)
        return;
    const QString refusal = refusedStartURL(CurrentURL);
    if (!refusal.isEmpty()) {
        // Nothing is stored: the password would go into the site file.
        (m_notifier ? m_notifier : UserNotifier::fallback())->showMessage(refusal);
        return;
    }
    // With empty text m_robots stays null, and handOutOne then checks no rules.
    if (!text.isEmpty()) {
        m_robots = std::make_unique<HTTPRobots>();
        m_robots->ParseRobots(text, CurrentURL, m_settings.userAgent);
    }
    m_worker = std::make_unique<CollectURLs>(this, m_workerNotifier.get());
    m_worker->UpdateSQL = ExclusionConditions;
    m_worker->BaseURL = CurrentURL;
    m_worker->SiteFolder = SiteMapFolder;
    m_worker->Settings = m_settings;
    m_worker->MaxQueuedUnits = MaxQueuedUnits;
    // A hand-out that stopped at a full backlog gets another chance here, without waiting for the
    // next tick.
    connect(m_worker.get(), &CollectURLs::progressed, this, [this] {
        if (m_settings.delayMs <= 0 && m_linkTimer.isActive())
            handOut();
    });
    m_updateList.start();
    m_worker->Run();
}

void ScanEngine::dbCreated(const QString &file)
{
    DBName = QFileInfo(file).fileName();
    AmountRequests = m_settings.maxConnections;
    // Requests of an earlier pool are cancelled before their sockets are destroyed.
    m_linkTimer.StopAllSockets();
    m_linkTimer.Sockets.clear();
    for (qint64 i = 0; i < AmountRequests; ++i) {
        auto socket = std::make_unique<CollectURLsSocket>(
            [this](const URLQueue &item) { handOver(item); }, m_settings.includeExtensions, m_settings.fetchLimits());
        socket->ID = i;
        connect(socket.get(), &CollectURLsSocket::freed, this, [this] {
            if (m_settings.delayMs <= 0 && m_linkTimer.isActive())
                handOut();
        });
        connect(socket.get(), &CollectURLsSocket::bodyAnnounced, this, &ScanEngine::limitLargeFetches);
        m_linkTimer.Sockets.push_back(std::move(socket));
    }
    // A scan starts with few fetches at once, as after a large body, and
    // widens to all sockets once small results come in.
    m_fetchLimit = int(std::min<qint64>(m_settings.maxConnections, kMaxLargeFetches));
    m_smallInARow = 0;
    // A delay becomes the interval itself: at 250 ms, at most one URL goes out per tick, about
    // four a second.
    m_linkTimer.setInterval(m_settings.delayMs <= 0 ? kIdleTickMs : int(m_settings.delayMs));
    m_linkTimer.start();
    Q_EMIT DBCreated(file);
}

void ScanEngine::handOver(const URLQueue &item)
{
    // A result that arrives after the worker was released is dropped.
    if (!m_worker)
        return;
    if (item.Body.size() > kLargeBodyBytes) {
        m_fetchLimit = int(std::min<qint64>(m_settings.maxConnections, kMaxLargeFetches));
        m_smallInARow = 0;
    } else if (!item.Body.isEmpty() && ++m_smallInARow >= kMaxLargeFetches) {
        // Only a body tells its size; a failed fetch tells nothing.
        m_fetchLimit = int(m_settings.maxConnections);
    }
    // With fewer URLs waiting than sockets, say 5 for 20, the fetches depend on links the worker
    // has yet to find, so each result wakes it. With 20 or more waiting, results may gather up to
    // kWakeBatch.
    const bool urgent = URLsToCheck.size() < qsizetype(m_linkTimer.Sockets.size());
    m_worker->AddQueue(item, urgent ? 1 : kWakeBatch);
}

void ScanEngine::killThread()
{
    // The worker is gone: nothing more may be fetched, and the end comes
    // once, from here, not again from the link timer.
    m_linkTimer.stop();
    m_linkTimer.StopAllSockets();
    URLsToCheck.clear();
    m_updateList.stop();
    // The scan ends 100 ms later through TMRThreadKilled_Action. Pages and rejected URLs not yet
    // shown stay in their lists, where takeUnshown can collect them.
    m_threadKilled.start();
}

int ScanEngine::largeFetches() const
{
    int large = 0;
    for (const auto &socket : m_linkTimer.Sockets) {
        if (socket->bodyBytes() > kLargeBodyBytes)
            ++large;
    }
    return large;
}

int ScanEngine::busySockets() const
{
    int busy = 0;
    for (const auto &socket : m_linkTimer.Sockets) {
        if (socket->InUse)
            ++busy;
    }
    return busy;
}

// Runs when a socket announces a body and on each link timer tick. If 7 large bodies arrived where
// 4 are allowed, the 4 with the highest bodyBytes would continue and 3 would return to the queue.
// Without a large body the fetch limit is left as it is.
void ScanEngine::limitLargeFetches()
{
    std::vector<CollectURLsSocket *> large;
    for (const auto &socket : m_linkTimer.Sockets) {
        if (socket->bodyBytes() > kLargeBodyBytes)
            large.push_back(socket.get());
    }
    if (large.empty())
        return;
    // Large bodies arrive: fewer fetches at once until small ones come again.
    m_fetchLimit = int(std::min<qint64>(m_settings.maxConnections, kMaxLargeFetches));
    m_smallInARow = 0;
    if (large.size() <= size_t(kMaxLargeFetches))
        return;
    // The ones furthest along go on; the others start again later.
    std::stable_sort(large.begin(), large.end(),
        [](const CollectURLsSocket *a, const CollectURLsSocket *b) { return a->bodyBytes() > b->bodyBytes(); });
    for (size_t i = size_t(kMaxLargeFetches); i < large.size(); ++i) {
        CollectURLsSocket *socket = large[i];
        socket->Disconnect();
        socket->InUse = false;
        // Taken last from the list: the URL waits behind every other one.
        URLsToCheck.prepend(socket->MyURL);
    }
    queueChanged();
}

// The worker keeps new links in the database while the queue is full, so it has to hear of the
// size after URLs are added and after they are taken.
void ScanEngine::queueChanged()
{
    if (m_worker)
        m_worker->setQueuedUnits(URLsToCheck.bytes());
}

// Waking the worker on each tick keeps a few results, too few to fill a batch, from lying unread.
// With a delay one URL goes out per tick, otherwise as many as the limits allow.
void ScanEngine::TMR_Action()
{
    limitLargeFetches();
    if (m_worker)
        m_worker->wake();
    if (m_settings.delayMs <= 0)
        handOut();
    else
        handOutOne();
}

void ScanEngine::handOut()
{
    // Freed sockets and new URLs call in here while a hand-out runs.
    if (m_handingOut)
        return;
    // A nested call returns at once, and the running loop picks up the socket or URL that caused
    // it.
    m_handingOut = true;
    // The timer is tested before each URL, because a step of the loop may end the scan and stop
    // it.
    while (m_linkTimer.isActive() && handOutOne()) { }
    m_handingOut = false;
}

// Either limit is enough: many small results or a few big ones. Without a worker the backlog is
// never full.
bool ScanEngine::backlogFull() const
{
    return m_worker && (m_worker->pending() >= kMaxBacklog || m_worker->pendingBytes() >= kMaxBacklogBytes);
}

// Returns true when a URL was taken from the queue, even if it was refused or failed, so handOut
// goes on to the next; false means nothing more can go out for now.
bool ScanEngine::handOutOne()
{
    CollectURLsSocket *socket = m_linkTimer.GetNextAvailableSocket();
    if (!socket)
        return false;
    // The limit counts only while URLs wait. With an empty queue the code must go on to the held
    // links and the test for the end.
    if (!URLsToCheck.isEmpty() && busySockets() >= m_fetchLimit)
        return false;
    if (m_worker && (URLsToCheck.isEmpty() || backlogFull())) {
        // Only the worker can go on from here.
        m_worker->wake();
        // Tested apart from the condition above, since an empty queue leads here too and must not
        // return yet.
        if (backlogFull())
            return false;
    }
    if (URLsToCheck.isEmpty() && m_worker && (m_awaitingHeld || m_worker->heldURLs() > 0)) {
        // The newest links the database holds come next; the scan goes on.
        if (!m_awaitingHeld) {
            m_awaitingHeld = true;
            m_worker->requestHeld();
        }
        return false;
    }
    // Taken from the end, so the newest URL goes first and those that limitLargeFetches put in
    // front go last.
    const QString url = URLsToCheck.isEmpty() ? QString() : URLsToCheck.takeLast();
    queueChanged();
    if (url.isEmpty()) {
        // An empty queue alone is not the end: a busy socket or a scanning worker may still bring
        // new links.
        if (!IsScanning() && m_linkTimer.AllSocketsDone())
            m_linkTimer.mAbortCheck();
        return false;
    }
    // Marked before anything is sent, so that no other search of the pool finds this socket free.
    socket->InUse = true;
    socket->MyURL = url;
    try {
        const QString extension = mURLs::GetFileExtension(url);
        // Spaces are escaped in the request alone: "/my page" is sent as "/my%20page", while url
        // and MyURL keep the stored form under which results are recorded.
        QString requestURL = url;
        requestURL.replace(QLatin1Char(' '), QLatin1String("%20"));
        if (m_robots && m_robots->Disallow(requestURL)) {
            // Recorded under the URL as stored, so the row is found.
            socket->SetURLChecked(url, ResultCodes::kRobotsDisallowed, QString());
            socket->InUse = false;
            socket->Disconnect();
            return true;
        }
        // A URL with an extension that is not listed is asked for with HEAD, so its body is not
        // fetched. One without an extension, or with a listed one in upper or lower case, gets
        // GET.
        socket->headersONLY = !extension.isEmpty() && !IncludeExtensions.contains(extension, Qt::CaseInsensitive);
        try {
            socket->Send(socket->headersONLY ? QStringLiteral("HEAD") : QStringLiteral("GET"), requestURL);
            // Reached only when Send did not throw, so refused and malformed URLs are not counted
            // as requests.
            ++m_totals.requests;
        } catch (InvalidArgumentException &) {
            socket->InUse = false;
            socket->Disconnect();
            socket->SetURLChecked(url, ResultCodes::kInvalidURL, QString());
        }
    } catch (...) {
        // Any other failure frees the socket and reports the URL as rejected,
        // so no URL of the scan goes missing from its lists.
        socket->InUse = false;
        socket->Disconnect();
        // The report can itself throw; the URL then goes straight to the rejected list, without a
        // referrer.
        try {
            socket->SetURLChecked(url, ResultCodes::kProtocolError, QString());
        } catch (...) {
            SendErrorURL(url, QString(), ResultCodes::kProtocolError, QString());
        }
    }
    return true;
}

void ScanEngine::TMR_AbortCheck()
{
    // A paused, stopped or already ended scan has an inactive timer, and the signal is then
    // ignored.
    if (!m_linkTimer.isActive())
        return;
    m_linkTimer.stop();
    m_linkTimer.StopAllSockets();
    endScan();
}

// The link timer and the kill message can both lead here; the flag lets the first through, and
// StartCheck resets it. If ListSiteDetails returns false, GoToNextPanel is not emitted.
void ScanEngine::endScan()
{
    if (m_ended)
        return;
    m_ended = true;
    if (ListSiteDetails(true))
        Q_EMIT GoToNextPanel();
}

void ScanEngine::TMRUpdateList_Action()
{
    // Each call takes at most 15 pages and 10 rejected URLs and leaves the rest for later ticks:
    // 40 waiting pages go out as 15, 15 and 10.
    QStringList pages;
    while (!URLsToAddToList.isEmpty() && pages.size() < kPagesPerUpdate)
        pages.append(URLsToAddToList.takeFirst());
    QList<cURLErrorData> rejected;
    while (!mErroredURLS.isEmpty() && rejected.size() < kRejectedPerUpdate)
        rejected.append(mErroredURLS.takeFirst());
    const qint64 shown = pages.size() + rejected.size();
    // Shown URLs count as scanned links too: 15 pages, 10 rejected and 30 checked links make 55.
    // Exchanging the counters for 0 keeps a later call from adding the same links again.
    const qint64 linksScanned = shown + std::exchange(TempLinksChecked, 0);
    const qint64 totalLinks = std::exchange(TempTotalLinksChecked, 0);
    const qint64 totalUnique = std::exchange(TempUniqueLinksAdded, 0);
    m_totals.uniqueScanned += shown;
    m_totals.linksScanned += linksScanned;
    m_totals.totalLinks += totalLinks;
    m_totals.totalUnique += totalUnique;
    Q_EMIT listUpdate(pages, rejected, shown, linksScanned, totalLinks, totalUnique);
}

// Empties the lists and counters that the timer would have shown bit by bit. Nothing is added to
// m_totals here, though the rejected URLs were already counted there by SendErrorURL.
ScanEngine::Unshown ScanEngine::takeUnshown()
{
    Unshown unshown;
    unshown.pages = URLsToAddToList.takeAll();
    unshown.rejected = std::exchange(mErroredURLS, {});
    unshown.linksChecked = std::exchange(TempLinksChecked, 0);
    unshown.totalLinks = std::exchange(TempTotalLinksChecked, 0);
    unshown.uniqueLinks = std::exchange(TempUniqueLinksAdded, 0);
    return unshown;
}

void ScanEngine::TMRThreadKilled_Action()
{
    endScan();
}

// The returned text is the button's next action. Pausing stops new URLs from going out but does
// not cancel running fetches, whose results still reach the worker's queue.
QString ScanEngine::btnPause_Action()
{
    if (m_linkTimer.isActive()) {
        m_linkTimer.stop();
        if (m_worker)
            m_worker->Suspend();
        return QStringLiteral("Continue");
    }
    // Without sockets the database message has not come yet, and dbCreated will start the timer
    // itself.
    if (!m_linkTimer.Sockets.empty())
        m_linkTimer.start();
    if (m_worker)
        m_worker->Resume();
    if (m_settings.delayMs <= 0)
        handOut();
    return QStringLiteral("Pause");
}

void ScanEngine::btnStop_Action()
{
    try {
        if (m_worker) {
            // A suspended worker is resumed so that it can go on to see the stop request. One that
            // is not running is not asked; the kill message is sent here in its place, so the scan
            // still ends.
            if (m_worker->isSuspended())
                m_worker->Resume();
            if (m_worker->isRunning())
                m_worker->requestStop();
            else
                ReceiveMessage(CrawlMessages::kKillThread, QVariant());
        }
        m_linkTimer.stop();
        m_linkTimer.StopAllSockets();
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("WNDMain.Controls.btnStop.Action"));
    }
}

// Also drops a step still waiting in m_afterRelease, so it will not run after this.
void ScanEngine::releaseWorker()
{
    m_afterRelease = nullptr;
    m_updateList.stop();
    m_worker.reset();
}

// Runs the given step once the worker is gone: at once if there is none or it has ended, otherwise
// after its ended signal. A second call while waiting replaces the first step.
void ScanEngine::releaseWorkerLater(std::function<void()> then)
{
    m_updateList.stop();
    if (!m_worker || m_worker->hasEnded()) {
        releaseWorker();
        then();
        return;
    }
    m_afterRelease = std::move(then);
    // Queued: the worker is not deleted inside its own signal.
    connect(m_worker.get(), &CollectURLs::ended, this, &ScanEngine::workerEnded, Qt::QueuedConnection);
    m_worker->requestQuit();
}

void ScanEngine::workerEnded()
{
    // Two calls of releaseWorkerLater make two connections, so this may run twice; the second time
    // finds no step and returns.
    if (!m_afterRelease)
        return;
    // Taken out before releaseWorker, which clears m_afterRelease and would otherwise lose the
    // step.
    const std::function<void()> then = std::exchange(m_afterRelease, nullptr);
    releaseWorker();
    then();
}
