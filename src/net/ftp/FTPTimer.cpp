/*
 * Runs a single-shot QTimer and reports its expiry to the socket; Start sets the interval, which
 * doReset reuses.
 */
#include "net/ftp/FTPTimer.h"

#include "net/ftp/FTPSocket.h"

FTPTimer::FTPTimer(FTPSocket *socket) : mySocket(socket)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &FTPTimer::fire);
}

FTPTimer::~FTPTimer()
{
    mySocket = nullptr;
}

void FTPTimer::Start(double seconds)
{
    m_timer.stop();
    // Seconds become whole milliseconds, any remainder cut off: 1.5 gives 1500.
    m_timer.setInterval(int(seconds * 1000.0));
    m_timer.start();
}

void FTPTimer::Stop()
{
    m_timer.stop();
}

void FTPTimer::doReset()
{
    m_timer.stop();
    m_timer.start();
}

void FTPTimer::fire()
{
    m_timer.stop();
    if (mySocket)
        mySocket->TimesUp();
}
