#pragma once

// The scan's link timer and its pool of fetch sockets.

#include <memory>
#include <vector>

#include <QTimer>

#include "CollectURLsSocket.h"

class LinkTimer final : public QTimer
{
    Q_OBJECT
public:
    explicit LinkTimer(QObject *parent = nullptr);
    ~LinkTimer() override;

    std::vector<std::unique_ptr<CollectURLsSocket>> Sockets;

    // True when no socket holds a URL (also with no sockets).
    bool AllSocketsDone() const;
    // The first free socket in pool order, or nullptr.
    CollectURLsSocket *GetNextAvailableSocket() const;
    void mAbortCheck();
    // Cancels every request without a report and frees every socket.
    void StopAllSockets();

Q_SIGNALS:
    void AbortCheck();
    void AllSocketsDisconnected();
};
