#pragma once

// One publish as the publishing window shows it: the upload engine set up
// for a target, its reports turned into the window's state, status line,
// progress and beeps. Widget-free; the window observes it.
//
// Departure, so that a run always ends: when the engine reports files that
// failed for good (or a fatal error, or a refused login), the run beeps once,
// names those files and why in the status line and goes back to idle; the
// window never waits for a completion that will not come. Stop disconnects
// the engine and resets it.

#include <optional>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "PublishPaths.h"
#include "net/ftp/ServerCertificate.h"
#include "publish/KnownHosts.h"

class curlFTPManager;

class PublishRun final : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Running, Published };
    Q_ENUM(State)

    // At most this many connections at once.
    static constexpr int kConnections = 2;

    explicit PublishRun(QObject *parent = nullptr);
    ~PublishRun() override;

    // The window's upload engine (its cCurlFTPManager).
    curlFTPManager *manager() const { return m_manager; }
    State state() const { return m_state; }
    bool isRunning() const { return m_state == State::Running; }

    // Resets the engine and hands it the target; then, when the target names
    // a server, uploads the files (each to the target's folder under its
    // path below the first file's folder) and answers true. Without a server
    // nothing starts and nothing is shown.
    bool start(const PublishPaths::UploadTarget &target, const QStringList &files);
    // Ends the run from the window's side: idle, with an empty status line.
    void stop();
    // The user's answers to certificateQuestion and hostKeyQuestion.
    void answerCertificate(const ServerCertificate &certificate, bool trust);
    void answerHostKey(bool accept);

    // The share done as a percentage; nothing for a total of 0 or less.
    static std::optional<int> percent(qint64 done, qint64 total);

    struct Failure {
        QString file;
        QString why;
    };
    // The status line of a run that ended without every file: the reason
    // that stopped it (may be empty), then the files that were not published
    // with why, at most a few named.
    static QString failureText(const QString &reason, const QList<Failure> &failures, qint64 count);

Q_SIGNALS:
    void stateChanged(PublishRun::State state);
    void status(const QString &text);
    void progress(int percent);
    void beep();
    // The run waits for the user's answer.
    void certificateQuestion(const ServerCertificate &certificate);
    void hostKeyQuestion(const SshHostKey &key);

private:
    void setState(State state);
    void fail(const QString &reason);
    void ended(qint64 count);

    curlFTPManager *m_manager;
    State m_state = State::Idle;
    QString m_reason;
    QList<Failure> m_failures;
    bool m_beeped = false;
    bool m_stopped = false;
};
