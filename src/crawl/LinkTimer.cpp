/*
 * Looks after a timer's socket pool through the InUse flags: a free socket is found by scanning in
 * pool order, and stopping disconnects each socket before freeing it, then signals once for the
 * pool.
 */
#include "LinkTimer.h"

LinkTimer::LinkTimer(QObject *parent) : QTimer(parent) { }

LinkTimer::~LinkTimer() = default;

bool LinkTimer::AllSocketsDone() const
{
    for (const auto &socket : Sockets) {
        if (socket->InUse)
            return false;
    }
    return true;
}

CollectURLsSocket *LinkTimer::GetNextAvailableSocket() const
{
    for (const auto &socket : Sockets) {
        if (!socket->InUse)
            return socket.get();
    }
    return nullptr;
}

void LinkTimer::mAbortCheck()
{
    Q_EMIT AbortCheck();
}

void LinkTimer::StopAllSockets()
{
    for (const auto &socket : Sockets) {
        socket->Disconnect();
        socket->InUse = false;
    }
    Q_EMIT AllSocketsDisconnected();
}
