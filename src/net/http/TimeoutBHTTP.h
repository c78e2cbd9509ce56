#pragma once

// The watchdog of one BasicHTTP request: a single-shot timer that calls the
// client's mTimeOut when it fires. The client restarts it whenever bytes
// arrive, so it measures both the wait for the connection and any silence
// after it. Destroying it stops it.

#include <QPointer>
#include <QTimer>

class BasicHTTP;

class TimeoutBHTTP final : public QTimer
{
    Q_OBJECT
public:
    // Starts counting the "Timeout" setting (seconds, default 5); the client
    // sets its own period right after.
    explicit TimeoutBHTTP(QObject *parent = nullptr);

    QPointer<BasicHTTP> MySocket;

private:
    void Action();
};
