#include "TimeOut.h"

#include "net/http/TimeOutSocket.h"

TimeOut::TimeOut(TimeOutSocket *socket, qint64 periodMs) : QTimer(socket), MySock(socket)
{
    setSingleShot(true);
    setInterval(int(qBound(qint64(0), periodMs, qint64(24) * 3600 * 1000)));
    connect(this, &QTimer::timeout, this, &TimeOut::Action);
    start();
}

TimeOut::~TimeOut()
{
    MySock = nullptr;
    stop();
}

void TimeOut::Action()
{
    const QPointer<TimeOutSocket> socket = MySock;
    MySock = nullptr;
    if (!socket)
        return;
    socket->Disconnect();
    socket->mTimeOut();
}
