#pragma once

// The crawl worker of one scan. It owns the scan's site database connection:
// the first run creates the database and stores the start URL; after that
// every fetch result handed over by AddQueue is recorded, and pages with text
// are scanned for links, newest first, with a commit every 1,000 links and
// pages. Pages wait undecoded; each is decoded when its turn comes. A commit
// that fails, or an exception, ends the scan as a stop does, with a message.
//
// Threads: the object lives on the main thread and runs its work on a thread
// of its own. Results cross to the worker through a locked inbox; reports
// come back to the receiver on the main thread in batches, in the order they
// were made, each batch also saying how many handed-over results it finished.
// So IsScanning(), answered on the main thread, is exact: it is true while a
// result is handed over and not finished. Pause is a flag and a wait
// condition. The destructor stops, wakes and joins the thread, which commits
// and closes the database on its way out.

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include "CrawlSettings.h"
#include "core/GLOBALS.h"
#include "LinkCondition.h"
#include "URLQueue.h"

namespace LinkExtraction
{
class TagTable;
}
class MessageReceiver;
class SiteURLS;
class UserNotifier;

class CollectURLs final : public QObject, public CollectThreadBase
{
    Q_OBJECT
public:
    // Reports go to receiver on this object's (the main) thread; message boxes
    // to notifier, which must accept calls from any thread.
    CollectURLs(MessageReceiver *receiver, UserNotifier *notifier, QObject *parent = nullptr);
    ~CollectURLs() override;

    // Set before Run.
    QString BaseURL;
    QString SiteFolder;
    LinkConditions UpdateSQL;
    CrawlSettings Settings;
    // The size of the queue of URLs to fetch past which new links are held.
    qint64 MaxQueuedUnits = kMaxQueuedUnits;

    // Starts the worker; its first act creates the site database and reports
    // "DBCreated" with the file's path (or "KillThread" when it cannot).
    void Run();
    // Main thread: hands over one fetch result. A sleeping worker is woken
    // once wakeAt results wait for it; a caller that batches its hand-overs
    // this way calls wake() when it needs the worker's answer.
    void AddQueue(const URLQueue &item, qsizetype wakeAt = 1);
    // Main thread: wakes a sleeping worker when results wait for it.
    void wake();
    // Main thread: results handed over and not yet finished.
    bool IsScanning() const override { return m_pending > 0; }
    qint64 pending() const { return m_pending; }
    // Any thread: the bytes of page bodies handed over and not yet finished.
    qint64 pendingBytes() const { return m_pendingBytes.load(std::memory_order_relaxed); }
    // Main thread: the size of the queue of URLs to fetch. New links past
    // kMaxQueuedUnits are held in the database ("UniqueURLHeld").
    void setQueuedUnits(qint64 units) { m_queuedUnits.store(units, std::memory_order_relaxed); }
    // Any thread: links held and not yet sent. Exact once the results that
    // found them are finished.
    qint64 heldURLs() const { return m_held.load(std::memory_order_acquire); }
    // Main thread: asks for the newest held links ("HeldURL" each, then
    // "HeldURLsSent").
    void requestHeld();
    // Ends the scan on the worker's side: queued pages are dropped (their
    // results stay recorded), the database is closed, "KillThread" follows.
    void requestStop();
    // Main thread: the scan is over; the worker records what it holds,
    // commits and closes its database and ends, without being waited for.
    // `ended` follows on this thread once it has.
    void requestQuit();
    bool hasEnded() const;
    bool isRunning() const;
    void Suspend();
    void Resume();
    bool isSuspended() const { return m_paused; }

    static bool isiWebSite(const QString &text);

Q_SIGNALS:
    // A batch of reports was delivered and results were finished.
    void progressed();
    void ended();

public:
    // Link units between two commits.
    static constexpr qint64 kCommitEvery = 1000;
    // The queue of URLs to fetch holds up to this many UTF-16 units (URLs of
    // a few dozen characters: hundreds of thousands; an endless site's
    // addresses: thousands), and each sending of held links about a tenth.
    static constexpr qint64 kMaxQueuedUnits = 8 * 1024 * 1024;
    static constexpr qint64 kHeldUnitsPerSending = kMaxQueuedUnits / 10;

private:
    struct Report;
    class BatchReceiver;

    void threadMain();
    void createDatabase();
    bool takeWork(std::vector<URLQueue> &arrived);
    void recordResults(std::vector<URLQueue> &arrived);
    void FindLinks(const URLQueue &item);
    void StopMe();
    void countWork(qint64 units);
    void finishBytes(const URLQueue &item);
    static qint64 weightOf(const URLQueue &item);
    bool waitWhilePaused();
    void flush(bool force);
    void sendHeld();
    void deliver(const std::vector<Report> &reports, qint64 finished);

    MessageReceiver *m_receiver;
    UserNotifier *m_notifier;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<SiteURLS> MyDB;
    std::unique_ptr<BatchReceiver> m_batch;

    // Shared with the worker, under m_mutex.
    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    std::vector<URLQueue> m_inbox;
    // The inbox's size, for looks without the lock.
    std::atomic<qsizetype> m_inboxSize {0};
    std::atomic<bool> m_quit {false};
    bool m_waiting = false;

    std::atomic<qint64> m_pendingBytes {0};
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_paused {false};
    std::atomic<bool> m_running {false};
    std::atomic<qint64> m_queuedUnits {0};
    std::atomic<qint64> m_held {0};
    std::atomic<bool> m_sendHeld {false};

    // Worker-only state.
    std::vector<URLQueue> MyQueue;
    std::unique_ptr<LinkExtraction::TagTable> m_tagTable;
    qint64 Iterations = 0;
    bool iWebFeedScanned = false;
    qint64 m_finished = 0;
    QString m_baseURL;
    // Units of queued links reported since the last batch left.
    qint64 m_unsentUnits = 0;
    // A batch commit failed: the scan stops and nothing more is committed.
    bool m_commitFailed = false;

    // Main-thread state.
    qint64 m_pending = 0;
};
