#pragma once

// The control of one scan, without windows: the main window owns one and
// delegates to it. It receives the crawler's reports ("GotRobots" starts the
// worker, "DBCreated" makes the fetch sockets and starts the link timer), and
// runs the three timers: the link timer hands the newest queued URL to a free
// socket (GET for scanned extensions, HEAD otherwise, -4 for robots, -5 for a
// URL that cannot be requested) and notices the end of the scan; the
// list-update timer drains the found and rejected URLs and the counters for
// the window; the thread-end timer lists the pages after a stop.
//
// The end of a scan is exact: no URL queued, no socket in use, and no result
// handed to the worker that it has not finished. With a delay of 0 a URL is
// handed out as soon as a socket is free instead of waiting for a tick. When
// the worker ends on its own ("KillThread": a stop, an exception, a failed
// commit) nothing more is handed out, and the scan ends once either way.
//
// The settings are held to their ranges (CrawlSettings::clamped), a start URL
// with a user name or password is refused, and no request starts while the
// results waiting for the worker reach kMaxBacklog or kMaxBacklogBytes.

#include <functional>
#include <memory>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "CollectURLs.h"
#include "CrawlSettings.h"
#include "LinkCondition.h"
#include "LinkTimer.h"
#include "MessageReceiver.h"
#include "URLList.h"
#include "cURLErrorData.h"

class HTTPRobots;
class UserNotifier;

class ScanEngine final : public QObject, public MessageReceiver
{
    Q_OBJECT
public:
    explicit ScanEngine(const CrawlSettings &settings, QObject *parent = nullptr);
    ~ScanEngine() override;

    // Message boxes and beeps of the scan (main thread only).
    void setNotifier(UserNotifier *notifier) { m_notifier = notifier; }

    // Set by the window before a scan.
    QString CurrentURL;
    QString SiteMapFolder;
    LinkConditions ExclusionConditions;

    // Window state the reports change (main thread only).
    URLList URLsToCheck;
    URLList URLsToAddToList;
    QList<cURLErrorData> mErroredURLS;
    qint64 TempUniqueLinksAdded = 0;
    qint64 TempTotalLinksChecked = 0;
    qint64 TempLinksChecked = 0;
    QStringList IncludeExtensions;
    qint64 AmountRequests = 0;
    QString DBName;
    // The size of the queue of URLs to fetch (UTF-8 bytes) past which new
    // links wait in the site database; tests make it small.
    qint64 MaxQueuedUnits = CollectURLs::kMaxQueuedUnits;

    // Totals of the scan, for the window's labels and the benchmark.
    struct Totals {
        qint64 requests = 0;
        qint64 uniqueScanned = 0;
        qint64 linksScanned = 0;
        qint64 totalLinks = 0;
        qint64 totalUnique = 0;
        qint64 rejected = 0;
    };
    const Totals &totals() const { return m_totals; }

    // What the list-update timer has not shown yet (the queued found and
    // rejected URLs, the counters' additions), handed over and emptied here.
    struct Unshown {
        QStringList pages;
        QList<cURLErrorData> rejected;
        qint64 linksChecked = 0;
        qint64 totalLinks = 0;
        qint64 uniqueLinks = 0;
    };
    Unshown takeUnshown();

    // Gets a scan ready: robots rules dropped, queues and counters emptied,
    // the scanned extensions taken from the settings.
    void StartCheck();

    QVariant ReceiveMessage(const QString &name, const QVariant &value) override;
    void SendErrorURL(const QString &url, const QString &referrer, qint64 code, const QString &message) override;
    void ReceiveCount(const QString &name, qint64 count) override;

    void TMR_Action();
    void TMR_AbortCheck();
    void TMRUpdateList_Action();
    void TMRThreadKilled_Action();
    // Pause and Continue; answers the button's new caption.
    QString btnPause_Action();
    void btnStop_Action();

    bool IsScanning() const;
    bool isFetching() const { return m_linkTimer.isActive(); }
    bool isPaused() const;
    bool hasWorker() const { return m_worker != nullptr; }
    CollectURLs *worker() { return m_worker.get(); }
    const CrawlSettings &settings() const { return m_settings; }

    // The message that refuses a start URL, or an empty text for one that can
    // be scanned: an address with a user name or password is refused, since
    // the program has no site log-in and would store the password.
    static QString refusedStartURL(const QString &url);
    // The reason shown for a rejected URL's result code.
    static QString reasonText(qint64 code);

    // No request starts while this many results wait for the worker: the worker
    // sets the pace, and pages waiting for it would only fill memory.
    static constexpr qint64 kMaxBacklog = 256;
    // ... nor while their bodies take this many bytes.
    static constexpr qint64 kMaxBacklogBytes = 64 * 1024 * 1024;
    // A fetch whose body passes this size is large. Bodies in flight stay
    // bounded whatever "Max_Connections" says: a scan starts with at most
    // kMaxLargeFetches fetches at once, widens to every socket after that
    // many small results in a row, and narrows again at a large body; a
    // large fetch past kMaxLargeFetches is cancelled and its URL fetched
    // again later.
    static constexpr qint64 kLargeBodyBytes = 1024 * 1024;
    static constexpr int kMaxLargeFetches = 8;
    // Fetches in flight whose body is large.
    int largeFetches() const;
    const HTTPRobots *robots() const { return m_robots.get(); }
    LinkTimer &linkTimer() { return m_linkTimer; }

    // Drops the worker: it is stopped, woken and joined, and its database
    // committed and closed. Listing the pages calls it first.
    void releaseWorker();
    // The same without waiting: the worker is asked to end, and once its
    // thread has ended it is dropped and `then` runs. A releaseWorker()
    // before that drops `then`.
    void releaseWorkerLater(std::function<void()> then);

    // Lists the scan's pages after its end; answers whether to move on. The
    // default releases the worker and answers true.
    std::function<bool(bool reapplyFilters)> ListSiteDetails;

Q_SIGNALS:
    // The site database exists (its path); the window opens it a moment later.
    void DBCreated(const QString &file);
    // The pages were listed; the window shows its next page.
    void GoToNextPanel();
    // One list-update tick's worth of found pages, rejected URLs and counter
    // additions (unique pages scanned, links scanned, total links, total unique).
    void listUpdate(const QStringList &pages, const QList<cURLErrorData> &rejected, qint64 uniqueScanned,
        qint64 linksScanned, qint64 totalLinks, qint64 totalUnique);

private:
    void gotRobots(const QString &text);
    void dbCreated(const QString &file);
    void killThread();
    void handOut();
    bool handOutOne();
    bool backlogFull() const;
    void limitLargeFetches();
    int busySockets() const;
    void endScan();
    void handOver(const URLQueue &item);
    void workerEnded();
    void queueChanged();

    CrawlSettings m_settings;
    UserNotifier *m_notifier = nullptr;
    std::unique_ptr<UserNotifier> m_workerNotifier;
    std::unique_ptr<HTTPRobots> m_robots;
    std::unique_ptr<CollectURLs> m_worker;
    LinkTimer m_linkTimer;
    QTimer m_updateList;
    QTimer m_threadKilled;
    Totals m_totals;
    std::function<void()> m_afterRelease;
    bool m_handingOut = false;
    // Held links were asked for and have not come yet.
    bool m_awaitingHeld = false;
    bool m_ended = false;
    // Fetches allowed at once now, and small results since the last large one.
    int m_fetchLimit = kMaxLargeFetches;
    int m_smallInARow = 0;
};
