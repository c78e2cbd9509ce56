#pragma once

// The control connection's one-shot time-out. Every sign of activity restarts
// it; when it runs out it switches itself off and calls its socket's TimesUp.
// The link back is a QPointer, so a timer never calls into a discarded socket.

#include <QObject>
#include <QPointer>
#include <QTimer>

class FTPSocket;

class FTPTimer final : public QObject
{
    Q_OBJECT
public:
    explicit FTPTimer(FTPSocket *socket);
    ~FTPTimer() override;

    void Start(double seconds);
    void Stop();
    void doReset();
    bool isActive() const { return m_timer.isActive(); }
    int interval() const { return m_timer.interval(); }
    void unbind() { mySocket = nullptr; }

private:
    void fire();

    QTimer m_timer;
    QPointer<FTPSocket> mySocket;
};
