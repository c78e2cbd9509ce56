#include "TimeOutSocket.h"

#include <QUrl>

#include "net/http/TimeOut.h"
#include "platform/http/HttpError.h"

TimeOutSocket::TimeOutSocket(QObject *parent) : HTTPSecureSocketTQM(parent) { }

void TimeOutSocket::Get(const QString &url, const QString &file, qint64 timeoutMs)
{
    if (timeoutMs > 0) {
        releaseTimer();
        m_timer = new TimeOut(this, timeoutMs);
    }
    if (QUrl(url.trimmed()).scheme().compare(u"https", Qt::CaseInsensitive) == 0) {
        Secure = true;
        ConnectionType = 5;
        Port = 443;
    } else {
        Secure = false;
        Port = 80;
    }
    if (file.isEmpty())
        HTTPSecureSocketTQM::Get(url);
    else
        HTTPSecureSocketTQM::Get(url, file);
}

void TimeOutSocket::mTimeOut()
{
    if (WillBeDestroyed())
        return;
    Disconnect();
    Q_EMIT TimedOut();
}

void TimeOutSocket::releaseTimer()
{
    if (!m_timer)
        return;
    TimeOut *timer = m_timer;
    m_timer = nullptr;
    timer->MySock = nullptr;
    timer->stop();
    // It may be the timer whose signal is running now.
    timer->deleteLater();
}

void TimeOutSocket::passConnected()
{
    releaseTimer();
    HTTPSecureSocketTQM::passConnected();
}

void TimeOutSocket::passError(qint64 code)
{
    releaseTimer();
    if (code == Http::socketErrorCode(Http::Error::Timeout)) {
        // The engine's stall or connect time-out.
        Q_EMIT TimedOut();
        return;
    }
    HTTPSecureSocketTQM::passError(code);
}
