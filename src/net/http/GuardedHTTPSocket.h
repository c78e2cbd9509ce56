#pragma once

// The closing guard shared by HTTPSecureSocketTQM and HTTPSocketTQM: the
// socket's events reach the owner under the same names only until CloseTQM
// has run (or the socket is destroyed), so a closing window or a cancelled
// download gets no late event. The two answering events are std::function
// members; unset, or after CloseTQM, they answer false.

#include <functional>

#include "net/http/HTTPSecureSocket.h"

class GuardedHTTPSocket : public HTTPSecureSocket
{
    Q_OBJECT
public:
    explicit GuardedHTTPSocket(QObject *parent = nullptr);
    ~GuardedHTTPSocket() override;

    bool WillBeDestroyed() const { return m_willBeDestroyed; }
    // Shuts the socket for good: no event is passed on afterwards.
    void CloseTQM();

    std::function<bool(const InternetHeaders &headers, QString &name, QString &password)> AuthenticationRequired;
    std::function<bool(qint64 sent, qint64 left)> SendProgress;

Q_SIGNALS:
    void Connected();
    void DownloadComplete(const QString &url, qint64 status, const InternetHeaders &headers, const QString &file);
    void Error(qint64 code);
    void HeadersReceived(const InternetHeaders &headers, qint64 status);
    void PageReceived(const QString &url, qint64 status, const InternetHeaders &headers, const QByteArray &content);
    void ReceiveProgress(qint64 received, qint64 total, const QByteArray &newData);

protected:
    bool Event_AuthenticationRequired(
        const QString &realm, const InternetHeaders &headers, QString &name, QString &password) override;
    void Event_Connected() override;
    void Event_DownloadComplete(
        const QString &url, qint64 status, const InternetHeaders &headers, const QString &file) override;
    void Event_Error(qint64 code) override;
    void Event_HeadersReceived(const InternetHeaders &headers, qint64 status) override;
    void Event_PageReceived(
        const QString &url, qint64 status, const InternetHeaders &headers, const QByteArray &content) override;
    void Event_ReceiveProgress(qint64 received, qint64 total, const QByteArray &newData) override;
    bool Event_SendProgress(qint64 sent, qint64 left) override;

    // Called while the guard is open; a subclass may act before passing on.
    virtual void passConnected();
    virtual void passError(qint64 code);

private:
    bool m_willBeDestroyed = false;
};
