#pragma once

// A guarded socket whose Get gives up when the connection is not made in
// time: the time-out counts from Get until Connected or Error.
//
// Where it departs from the socket it replaces, and why:
// - TLS is chosen from the URL's parsed scheme ("HTTPS://x" too), not from
//   its first five characters, and an https URL without a port gets 443.
// - A transfer that stalls after the connection (nothing received for
//   StallTimeoutSeconds) ends with TimedOut, not with a socket error.
// - The timer is a child of the socket: destroying the socket (which shuts
//   its guard) also ends a pending time-out, which would raise nothing anyway.

#include <QPointer>

#include "net/http/HTTPSecureSocketTQM.h"

class TimeOut;

class TimeOutSocket : public HTTPSecureSocketTQM
{
    Q_OBJECT
public:
    explicit TimeOutSocket(QObject *parent = nullptr);

    // file empty: into memory (PageReceived); else into the file
    // (DownloadComplete). timeoutMs > 0 arms a new time-out; 0 or less keeps
    // the one that is armed.
    void Get(const QString &url, const QString &file, qint64 timeoutMs);
    using HTTPSecureSocketTQM::Get;

    // Called by the TimeOut when it fires.
    void mTimeOut();

    TimeOut *MyTimer() const { return m_timer; }

Q_SIGNALS:
    void TimedOut();

protected:
    void passConnected() override;
    void passError(qint64 code) override;

private:
    void releaseTimer();
    QPointer<TimeOut> m_timer;
};
