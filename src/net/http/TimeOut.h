#pragma once

// The single-shot timer of a TimeOutSocket's Get: when it fires it
// disconnects the socket and lets it raise TimedOut. It is a child of its
// socket, so a socket that goes away takes its pending time-out with it.

#include <QPointer>
#include <QTimer>

class TimeOutSocket;

class TimeOut final : public QTimer
{
    Q_OBJECT
public:
    TimeOut(TimeOutSocket *socket, qint64 periodMs);
    ~TimeOut() override;

    QPointer<TimeOutSocket> MySock;

private:
    void Action();
};
