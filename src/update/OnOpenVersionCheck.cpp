/*
 * Runs one update check and turns its result code into what the user sees: the offer of a new
 * version, a message, or nothing. Both entry points go through start, which sets the two flags
 * that tell a quiet check from one asked for in the menu. Event_Finished then acts on the code,
 * stamps the time and schedules the object's deletion, so callers must not hold on to the returned
 * pointer without a guard.
 */
#include "OnOpenVersionCheck.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include "CheckVersionStrings.h"
#include "UpdateServices.h"
#include "core/LocalizedText.h"
#include "core/Preferences.h"

namespace
{
constexpr int kDeferMs = 100;
}

OnOpenVersionCheck::OnOpenVersionCheck(QObject *parent) : MacPADVersionCheckSocket(parent)
{
    connect(this, &MacPADVersionCheckSocket::Finished, this, &OnOpenVersionCheck::Event_Finished);
}

OnOpenVersionCheck::~OnOpenVersionCheck()
{
    if (logTimer) {
        // The connection is cut first, so a pending time-out cannot call into an object that is
        // being destroyed.
        logTimer->disconnect(this);
        delete logTimer.data();
    }
}

OnOpenVersionCheck *OnOpenVersionCheck::startAtLaunch(const QString &feedUrl, const QString &version)
{
    return start(feedUrl, version, true);
}

OnOpenVersionCheck *OnOpenVersionCheck::startFromMenu(const QString &feedUrl, const QString &version)
{
    return start(feedUrl, version, false);
}

OnOpenVersionCheck *OnOpenVersionCheck::start(const QString &feedUrl, const QString &version, bool quiet)
{
    // Held by the application object until its result has been handled.
    auto *check = new OnOpenVersionCheck(QCoreApplication::instance());
    // The flags must be set before CheckVersion, which can raise Finished before it returns.
    check->SurpressMessages = quiet;
    check->AlwaysCheckForNewVersion = !quiet;
    // The handler may already have run inside CheckVersion and scheduled the deletion; the guarded
    // pointer gives null instead of a dangling address if the object is gone.
    QPointer<OnOpenVersionCheck> alive(check);
    check->CheckVersion(feedUrl, version);
    return alive;
}

QString OnOpenVersionCheck::pickInstaller(const QStringList &addresses)
{
    for (const QString &address : addresses) {
        // "tool.DEB" matches, while "tool.deb?x=1" does not, since the last four characters of the
        // whole address count.
        if (address.right(4).compare(u".deb", Qt::CaseInsensitive) == 0)
            return address;
    }
    return {};
}

void OnOpenVersionCheck::deferToMainThread()
{
    // The timer must live on the main thread, where its action runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            auto *timer = new QTimer(this);
            timer->setSingleShot(true);
            timer->setInterval(kDeferMs);
            // callFinishedSuccess raises Finished with 5 again, so Event_Finished runs a second
            // time, now on the object's own thread, and gets past its thread test.
            connect(timer, &QTimer::timeout, this, [this, timer] { callFinishedSuccess(timer); });
            logTimer = timer;
            timer->start();
        },
        Qt::QueuedConnection);
}

void OnOpenVersionCheck::Event_Finished(qint64 code)
{
    UpdateServices::Services &services = UpdateServices::services();
    if (code == 5) {
        if (QThread::currentThread() != thread()) {
            deferToMainThread();
            // Leaves without the stamp and the deletion, because the object is still needed for
            // the second pass.
            return;
        }
        // The key holds the version in lower case, as readFeed stored it; whatever writes this
        // preference must use the same spelling.
        const bool skipped = Preferences::BooleanValue(QStringLiteral("SkipVersion-") + NewVersion(), false) &&
            !AlwaysCheckForNewVersion;
        if (!skipped) {
            QStringList addresses;
            for (qint64 i = 0; i < DownloadURLCount(); ++i)
                addresses.append(DownloadURL(i));
            services.offerNewVersion(NewVersion(), ReleaseNotes(), ProductPageURL(), pickInstaller(addresses));
        }
    } else if (code == 0) {
        if (!SurpressMessages) {
            services.message(CheckVersionStrings::kYourUpTodate() + u"\n\n" +
                LocalizedText::fill(CheckVersionStrings::kUsingLatestVersion(),
                    services.displayName() + u' ' + services.shortVersion()));
        }
    } else if (!SurpressMessages) {
        services.message(CheckVersionStrings::kErrorCheckingForUpdate() + u"\n\n" +
            CheckVersionStrings::kErrorCheckingForUpdateMsg());
    }
    stamp();
    // Deletion waits for the event loop, because this slot runs inside the emission of Finished by
    // the same object.
    deleteLater();
}

void OnOpenVersionCheck::stamp()
{
    Preferences::SetDoubleValue(QStringLiteral("Last_Update_Check"), UpdateServices::services().now());
}
