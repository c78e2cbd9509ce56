#include "TimeoutBHTTP.h"

#include "core/Preferences.h"
#include "net/http/BasicHTTP.h"

TimeoutBHTTP::TimeoutBHTTP(QObject *parent) : QTimer(parent)
{
    setSingleShot(true);
    const qint64 seconds = Preferences::IntegerValue(QStringLiteral("Timeout"), 5);
    setInterval(int(qBound(qint64(0), seconds, qint64(24 * 3600)) * 1000));
    connect(this, &QTimer::timeout, this, &TimeoutBHTTP::Action);
    start();
}

void TimeoutBHTTP::Action()
{
    const QPointer<BasicHTTP> socket = MySocket;
    MySocket = nullptr;
    if (socket)
        socket->mTimeOut();
}
