/*
 * Takes the main window from the end of a scan to the filled page list, in short turns of the
 * event loop. start() waits for the engine's worker, workerGone() takes over the queued URLs and
 * starts the reading thread, and step() calls work() on each tick until end() resets everything.
 * finish() drives the same work() without a clock, so both ways share the positions already
 * reached. m_busy keeps a nested event loop from entering the work twice, and m_drop tells work
 * under way to stop showing.
 */
#include "ListFill.h"

#include <exception>

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include "WNDMain.h"
#include "crawl/ScanEngine.h"
#include "crawl/UserNotifier.h"
#include "ui/main/logic/SiteProfile.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"
#include "ui/controls/MegaListbox.h"

namespace
{
// A turn of the event loop spends at most about this long on the lists.
constexpr qint64 kSliceMs = 10;
// Rows added between looks at the clock.
constexpr qsizetype kRowsPerLook = 1000;

// No clock: no deadline.
bool timeUp(const QElapsedTimer *clock)
{
    return clock && clock->elapsed() >= kSliceMs;
}

bool isUserAction(QEvent::Type type)
{
    // Presses count, releases and moves do not. Qt sends ShortcutOverride before it triggers a
    // shortcut, so the lists are complete by the time the shortcut's action runs.
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::Close:
    case QEvent::Drop:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}

// Marks the fill as working; a message box opened meanwhile runs an event
// loop of its own, which must not start the same work again.
class Busy
{
public:
    explicit Busy(bool &flag) : m_flag(flag) { m_flag = true; }
    ~Busy() { m_flag = false; }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    bool &m_flag;
};
} // namespace

ListFill::ListFill(WNDMain &window) : m_window(window)
{
    // An interval of 0 fires once per turn of the event loop, which leaves room for other events
    // between slices.
    m_tick.setInterval(0);
    connect(&m_tick, &QTimer::timeout, this, &ListFill::step);
}

ListFill::~ListFill()
{
    // The engine must not call back into a fill that is gone.
    if (m_stage == Stage::Worker && m_window.engine())
        m_window.engine()->releaseWorker();
    // The thread writes to members of this object, and a QThread must not be destroyed while it
    // runs.
    if (m_thread)
        m_thread->wait();
}

void ListFill::start(bool reapply)
{
    finish();
    m_stage = Stage::Worker;
    m_reapply = reapply;
    m_drop = false;
    // Installed on the application, the filter sees input meant for any of its windows; end()
    // removes it.
    QCoreApplication::instance()->installEventFilter(this);
    if (ScanEngine *engine = m_window.engine())
        engine->releaseWorkerLater([this] { workerGone(); });
    else
        workerGone();
}

void ListFill::workerGone()
{
    const Busy busy(m_busy);
    m_stage = Stage::Listing;
    if (ScanEngine *engine = m_window.engine())
        m_unshown = engine->takeUnshown();
    // Started before the listing is set up, so that step() also runs when beginListing() gives
    // nothing or throws. work() then finds no thread, shows the queued URLs and ends the fill.
    m_tick.start();
    try {
        std::optional<PageEditing::Listing> listing = m_window.pages()->beginListing(m_reapply);
        if (!listing)
            return;
        m_listing = std::make_unique<PageEditing::Listing>(std::move(*listing));
        // The pages' addresses share the found list's texts.
        const MegaListbox *found = m_window.LBUrlsFound();
        QStringList &shared = m_listing->shared;
        shared.reserve(found->ListCount() + m_unshown.pages.size());
        for (int row = 0; row < found->ListCount(); ++row)
            shared.append(found->Cell(row, 0));
        // Rows not yet in the list are added too: 2000 listed and 300 queued give 2300 texts. All
        // are gathered here, before the thread starts, because widgets may be read only on this
        // thread.
        shared.append(m_unshown.pages);
        m_thread.reset(QThread::create([this] {
            // An exception that left the thread's function would end the program, so it is stored
            // and thrown again in work(). No lock is needed, as m_result and m_error are read only
            // after wait().
            try {
                m_result = m_listing->run();
            } catch (...) {
                m_error = std::current_exception();
            }
        }));
        m_thread->setObjectName(QStringLiteral("ListFill"));
        connect(m_thread.get(), &QThread::finished, &m_tick, qOverload<>(&QTimer::start));
        m_thread->start();
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("WNDMain.ListSiteDetails"));
    }
}

void ListFill::step()
{
    // The thread's finished signal can start the tick again after end() has run; such a late tick
    // is stopped here.
    if (m_stage != Stage::Listing) {
        m_tick.stop();
        return;
    }
    if (m_busy)
        return;
    const Busy busy(m_busy);
    QElapsedTimer clock;
    clock.start();
    try {
        work(&clock);
    } catch (RuntimeException &e) {
        end(false);
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("WNDMain.ListSiteDetails"));
    }
}

void ListFill::abandon()
{
    if (m_stage == Stage::Idle)
        return;
    m_drop = true;
    // A step under way (its message box open) sees the mark when it goes on.
    finish();
}

void ListFill::finish()
{
    // When busy, the call comes from inside work already under way, for instance through a message
    // box, and that work goes on by itself.
    if (m_busy || m_stage == Stage::Idle)
        return;
    if (m_stage == Stage::Worker) {
        // Dropped here and now; the engine forgets the call it owed.
        if (ScanEngine *engine = m_window.engine())
            engine->releaseWorker();
        // Called before the Busy below is made: workerGone() has a Busy of its own, whose end
        // would clear the flag too early.
        workerGone();
    }
    const Busy busy(m_busy);
    try {
        work(nullptr);
    } catch (RuntimeException &e) {
        end(false);
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("WNDMain.ListSiteDetails"));
    }
}

bool ListFill::eventFilter(QObject *watched, QEvent *event)
{
    // The fill completes before the event is passed on, so the click or key then acts on full
    // lists.
    if (isUserAction(event->type()))
        finish();
    return QObject::eventFilter(watched, event);
}

bool ListFill::work(const QElapsedTimer *clock)
{
    if (!showQueued(clock))
        return false;
    if (!m_showing) {
        if (!m_thread) {
            // The database could not be opened (the user was told).
            end(false);
            return true;
        }
        // Without this stop the zero interval would spin while the database is read. The finished
        // signal is queued to this thread, so a reading that ends right after the test still
        // restarts the tick.
        if (clock && !m_thread->isFinished()) {
            // Its end starts the tick again.
            m_tick.stop();
            return false;
        }
        m_thread->wait();
        m_thread.reset();
        // Taken out before the listing is destroyed. They are shown only after m_drop has been
        // looked at, so an abandoned fill stays silent.
        const QStringList said = std::exchange(m_listing->messages, {});
        m_listing.reset();
        if (m_error)
            std::rethrow_exception(std::exchange(m_error, nullptr));
        if (m_drop) {
            end(false);
            return true;
        }
        for (const QString &text : said)
            WNDMain::notifier()->showMessage(text);
        // The window's own connection, now that the listing has committed.
        if (m_result.ok && !m_window.profile().connect()) {
            end(false);
            return true;
        }
        // Looked at again because the site may have been left while a message box above was open.
        if (m_drop || !m_window.pages()->endListing(m_result)) {
            end(false);
            return true;
        }
        m_showing = true;
        m_rowAt = 0;
    }
    while (m_rowAt < m_result.rows.size()) {
        if (m_drop) {
            end(false);
            return true;
        }
        if (timeUp(clock))
            return false;
        // With 2500 rows the slices are 0 to 1000, 1000 to 2000 and 2000 to 2500; m_rowAt carries
        // the place over to the next turn.
        const qsizetype to = std::min(m_result.rows.size(), m_rowAt + kRowsPerLook);
        m_window.pages()->appendRows(m_result.rows, m_rowAt, to);
        m_rowAt = to;
    }
    m_window.pages()->showCount();
    end(true);
    return true;
}

bool ListFill::showQueued(const QElapsedTimer *clock)
{
    ScanEngine::Unshown &rest = m_unshown;
    if (m_drop)
        rest = {};
    // The counters are part of the condition so that they are reported even when no URL is queued.
    // They go out with the first slice and are then 0: with 1500 pages and 40 links checked, the
    // calls pass 1000 and 1040, then 500 and 500.
    while (m_foundAt < rest.pages.size() || m_rejectedAt < rest.rejected.size() || rest.linksChecked ||
        rest.totalLinks || rest.uniqueLinks) {
        if (timeUp(clock))
            return false;
        const QStringList pages = rest.pages.mid(m_foundAt, kRowsPerLook);
        const QList<cURLErrorData> rejected = rest.rejected.mid(m_rejectedAt, kRowsPerLook);
        m_foundAt += pages.size();
        m_rejectedAt += rejected.size();
        const qint64 shown = pages.size() + rejected.size();
        m_window.showListUpdate(pages, rejected, shown, shown + std::exchange(rest.linksChecked, 0),
            std::exchange(rest.totalLinks, 0), std::exchange(rest.uniqueLinks, 0));
    }
    m_unshown = {};
    m_foundAt = m_rejectedAt = 0;
    return true;
}

void ListFill::end(bool moveOn)
{
    m_tick.stop();
    QCoreApplication::instance()->removeEventFilter(this);
    // The thread works on m_listing, so it must have ended before that is destroyed.
    if (m_thread)
        m_thread->wait();
    m_thread.reset();
    m_listing.reset();
    m_error = nullptr;
    m_result = {};
    m_showing = false;
    m_rowAt = 0;
    m_unshown = {};
    m_foundAt = m_rejectedAt = 0;
    m_stage = Stage::Idle;
    m_drop = false;
    // Comes last, so that code run by the window finds isRunning() false and no rows left over.
    if (moveOn) {
        m_window.GoToNextPanel();
        m_window.scanListed();
    }
}
