#pragma once

// The main window's lists at the end of a scan, filled without holding the
// event loop: the worker ends on its own thread, the found and rejected URLs
// still queued are shown a slice at a time, the site database is read on
// another thread, and the Edit Pages list is filled a slice at a time; then
// the window moves on to the next panel. Counters come out exact and every
// queued URL is shown.
//
// The listing reads and writes the site through a connection of its own, on
// its own thread; the window's connection to the site opens once it has
// committed. Nothing may act on half-filled lists: until the fill ends, any
// input to the program (a click, a key, a shortcut, a close) first completes
// it. When the site is left meanwhile (the profile closes) the fill is
// abandoned: the listing's database work still completes, nothing more is
// shown and the window stays where it is.

#include <exception>
#include <memory>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "PageEditing.h"
#include "crawl/ScanEngine.h"

class QThread;
class WNDMain;

class ListFill final : public QObject
{
    Q_OBJECT
public:
    explicit ListFill(WNDMain &window);
    // Waits for the database reading; fills nothing more.
    ~ListFill() override;

    void start(bool reapply);
    // Completes the fill now; nothing when none runs.
    void finish();
    // Completes the database work and shows nothing more.
    void abandon();
    bool isRunning() const { return m_stage != Stage::Idle; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Stage { Idle, Worker, Listing };

    void workerGone();
    void step();
    // Does work until the deadline (none: until done); true when done.
    bool work(const QElapsedTimer *clock);
    bool showQueued(const QElapsedTimer *clock);
    void end(bool moveOn);
    void waitForListing();

    WNDMain &m_window;
    Stage m_stage = Stage::Idle;
    bool m_reapply = false;
    bool m_busy = false;
    bool m_drop = false; // abandoned: nothing more is shown
    QTimer m_tick;

    // What was still queued when the worker ended, and how much is shown.
    ScanEngine::Unshown m_unshown;
    qsizetype m_foundAt = 0;
    qsizetype m_rejectedAt = 0;

    // The database reading and its result.
    std::unique_ptr<PageEditing::Listing> m_listing;
    std::unique_ptr<QThread> m_thread;
    PageListing::Result m_result;
    std::exception_ptr m_error;
    bool m_listed = false; // m_result holds the reading, not yet shown
    bool m_showing = false; // the rows are going into the list
    qsizetype m_rowAt = 0;
};
