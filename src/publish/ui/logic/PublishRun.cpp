/*
 * Runs one publish through the upload engine and turns the engine's reports into a state, a status
 * text, progress and a beep. start() fills in the engine, clears what the last run left and hands
 * over the files; after that the engine's signals drive the object. Failed files collect in
 * m_failures and the first fatal reason in m_reason, and ended() joins both into one text. After
 * stop(), m_stopped mutes fail() and ended() until a start() goes ahead, while m_beeped limits a
 * run to one beep.
 */
#include "PublishRun.h"

#include <QFileInfo>
#include <QMap>

#include "TrustedServers.h"
#include "publish/curlFTPManager.h"

namespace
{
// Names beyond this many are counted, not listed.
constexpr int kNamedFiles = 5;
} // namespace

PublishRun::PublishRun(QObject *parent) : QObject(parent), m_manager(new curlFTPManager(this))
{
    m_manager->setObjectName(QStringLiteral("cCurlFTPManager"));
    // Engine text passes only while running, so a late one cannot replace the closing failure text
    // or the empty line left by stop().
    connect(m_manager, &curlFTPManager::StatusUpdate, this, [this](const QString &text) {
        if (m_state == State::Running)
            Q_EMIT status(text);
    });
    connect(m_manager, &curlFTPManager::ProgressChanged, this, [this](qint64, qint64 done, qint64 total, double) {
        if (const std::optional<int> share = percent(done, total))
            Q_EMIT progress(*share);
    });
    // A refused login and a fatal error end the run even where no end report follows.
    connect(m_manager, &curlFTPManager::LoginFailed, this, [this](qint64) { fail(QStringLiteral("Login failed")); });
    connect(m_manager, &curlFTPManager::ProtocolError, this, [this](qint64, const QString &message) { fail(message); });
    // One failed file does not end the run; it is only noted here, for ended() to report.
    connect(m_manager, &curlFTPManager::UploadFailed, this,
        [this](qint64, const QString &file, qint64, const QString &why) {
            m_failures.append({file, why});
        });
    connect(m_manager, &curlFTPManager::PublishingIncomplete, this, &PublishRun::ended);
    connect(m_manager, &curlFTPManager::CertificateQuestion, this, &PublishRun::certificateQuestion);
    connect(m_manager, &curlFTPManager::HostKeyQuestion, this, &PublishRun::hostKeyQuestion);
    // Published is reached from Running alone, so a finish report after fail() or stop() changes
    // nothing.
    connect(m_manager, &curlFTPManager::FinishedPublishing, this, [this] {
        if (m_state == State::Running)
            setState(State::Published);
    });
}

PublishRun::~PublishRun() = default;

bool PublishRun::start(const PublishPaths::UploadTarget &target, const QStringList &files)
{
    // Reset comes before the assignments, so it cannot undo them.
    m_manager->Reset();
    m_manager->Server = target.server;
    m_manager->LoginName = target.login;
    m_manager->Password = target.password;
    m_manager->DefaultPath = target.folder;
    m_manager->ConnectionType = target.connectionType;
    m_manager->Port = target.port;
    m_manager->UsePassive = true;
    // Read again for each run, which is how a key stored since the last one reaches the engine.
    m_manager->TrustedKeys = TrustedServers::load();
    // The return also protects files.first() below, which needs a list that is not empty. State
    // and failures of the last run stay as they were.
    if (target.server.isEmpty() || files.isEmpty())
        return false;
    m_reason.clear();
    m_failures.clear();
    m_beeped = false;
    m_stopped = false;
    // Running has to be set before UploadFiles(), as the handlers for status and finish drop what
    // arrives in another state.
    setState(State::Running);
    Q_EMIT status(QStringLiteral("Connecting..."));
    // The first file fixes the base folder: with /site/index.html first, the base is /site, so the
    // order of the list matters.
    m_manager->UploadFiles(files, QFileInfo(files.first()).absolutePath(), kConnections);
    return true;
}

void PublishRun::stop()
{
    // What the engine reports while it stops is the user's doing, not a failure.
    m_stopped = true;
    // Idle comes before Disconnect(), so status texts sent during it are dropped.
    setState(State::Idle);
    m_manager->Disconnect();
    m_manager->Reset();
    Q_EMIT status(QString());
}

void PublishRun::answerCertificate(const ServerCertificate &certificate, bool trust)
{
    // Kept at once: the next run, and the folder browser, trust it too.
    if (trust)
        TrustedServers::trust(certificate);
    m_manager->answerCertificate(trust);
}

void PublishRun::answerHostKey(bool accept)
{
    m_manager->answerHostKey(accept);
}

std::optional<int> PublishRun::percent(qint64 done, qint64 total)
{
    if (total <= 0)
        return std::nullopt;
    // The count is clamped and the share truncated: 2 of 3 gives 66, and 150 of 100 gives 100.
    const double share = double(qBound<qint64>(0, done, total)) / double(total) * 100.0;
    return int(share);
}

// With the reason "Login failed", a.html failing for that same reason, b.html and c.html for
// "Denied" and a count of 5, the second line reads "5 files were not published: a.html; b.html,
// c.html (Denied) and 2 more."
QString PublishRun::failureText(const QString &reason, const QList<Failure> &failures, qint64 count)
{
    QStringList lines;
    if (!reason.isEmpty())
        lines << reason;
    // Files that failed for the same reason are named together.
    QList<QString> reasons;
    // The map sorts by its keys, so the separate list of reasons keeps the order in which they
    // first occurred.
    QMap<QString, QStringList> files;
    for (const Failure &failure : failures) {
        // A cause equal to the run's reason already stands in the first line; the empty key lists
        // its files without brackets.
        const QString why = failure.why == reason ? QString() : failure.why;
        if (!files.contains(why))
            reasons << why;
        files[why] << QFileInfo(failure.file).fileName();
    }
    int named = 0;
    QStringList parts;
    for (const QString &why : std::as_const(reasons)) {
        QStringList names;
        for (const QString &name : std::as_const(files[why])) {
            // The limit runs across all groups together; a group that gets no name is left out.
            if (named < kNamedFiles) {
                names << name;
                ++named;
            }
        }
        if (!names.isEmpty())
            parts << names.join(QStringLiteral(", ")) + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + u')');
    }
    // The larger number wins, so the remainder named below cannot become negative.
    const qint64 total = qMax<qint64>(count, failures.size());
    QString line = total == 1 ? QStringLiteral("1 file was not published")
                              : QString::number(total) + QStringLiteral(" files were not published");
    if (!parts.isEmpty())
        line += QStringLiteral(": ") + parts.join(QStringLiteral("; "));
    if (named > 0 && total > named)
        line += QStringLiteral(" and ") + QString::number(total - named) + QStringLiteral(" more");
    lines << line + u'.';
    return lines.join(u'\n');
}

void PublishRun::setState(State state)
{
    // An unchanged state sends no signal, as when ended() follows fail().
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void PublishRun::fail(const QString &reason)
{
    if (m_stopped)
        return;
    // The first reason is kept for the closing text, although the status line shows each new one.
    // The engine is not stopped here, so ended() may still follow and replace the line with the
    // full account.
    if (m_reason.isEmpty())
        m_reason = reason;
    if (!m_beeped) {
        m_beeped = true;
        Q_EMIT beep();
    }
    setState(State::Idle);
    Q_EMIT status(reason);
}

void PublishRun::ended(qint64 count)
{
    if (m_stopped)
        return;
    if (!m_beeped) {
        m_beeped = true;
        Q_EMIT beep();
    }
    setState(State::Idle);
    Q_EMIT status(failureText(m_reason, m_failures, count));
}
