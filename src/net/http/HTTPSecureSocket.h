#pragma once

// An asynchronous HTTP(S) client in the manner of a desktop framework's
// socket class, on the platform HTTP engine (platform/http): Get into memory
// or into a file, form posts, and its events as virtual handlers that
// subclasses replace. The URL's scheme chooses TLS; a URL without a scheme
// uses Secure, and Port applies when the URL names none. Certificates and host
// names are always verified. Redirects are not followed: owners see the 3xx.
// A transfer that receives nothing for StallTimeoutSeconds ends with Error
// and the time-out code (Http::socketErrorCode(Http::Error::Timeout)).
// Disconnect and Close end a transfer silently.

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include "net/http/HTTPHeaders.h"
#include "platform/http/HttpRequest.h"

namespace Http
{
class Transfer;
}

// The header fields a response carried.
using InternetHeaders = HTTPHeaders;

class HTTPSecureSocket : public QObject
{
    Q_OBJECT
public:
    explicit HTTPSecureSocket(QObject *parent = nullptr);
    ~HTTPSecureSocket() override;

    bool Secure = false;
    qint64 ConnectionType = 0; // kept for callers; TLS versions are the engine's choice
    qint64 Port = 0; // 0: the scheme's default
    qint64 StallTimeoutSeconds = 30;
    qint64 ConnectTimeoutSeconds = 30;
    QString ExtraCaFile; // further trusted certificates (PEM), e.g. a private CA
    qint64 MaxBodySize = 0; // a longer body (or Content-Length) ends the transfer with Error; 0: no limit
    QByteArray UserAgent = QByteArrayLiteral("Velmora");

    // Fetch into memory (PageReceived) or into a file (DownloadComplete).
    void Get(const QString &url);
    void Get(const QString &url, const QString &file);
    // The form Post sends, as application/x-www-form-urlencoded.
    void SetFormData(const QMap<QString, QString> &form);
    void Post(const QString &url);
    // An extra request field for the following requests.
    void SetRequestHeader(const QString &name, const QString &value);

    bool IsConnected() const;
    void Disconnect();
    void Close();

protected:
    // The framework's events; the defaults do nothing (and answer false).
    virtual bool Event_AuthenticationRequired(
        const QString &realm, const InternetHeaders &headers, QString &name, QString &password);
    virtual void Event_Connected();
    virtual void Event_DownloadComplete(
        const QString &url, qint64 status, const InternetHeaders &headers, const QString &file);
    virtual void Event_Error(qint64 code);
    virtual void Event_HeadersReceived(const InternetHeaders &headers, qint64 status);
    virtual void Event_PageReceived(
        const QString &url, qint64 status, const InternetHeaders &headers, const QByteArray &content);
    virtual void Event_ReceiveProgress(qint64 received, qint64 total, const QByteArray &newData);
    virtual bool Event_SendProgress(qint64 sent, qint64 left);

private:
    void start(Http::Method method, const QString &url, const QString &file, const QByteArray &authorization = {});
    void retireTransfer();
    void onFinished(const Http::Result &result);
    QUrl effectiveUrl(const QString &url) const;

    QPointer<Http::Transfer> m_transfer;
    bool m_connected = false;
    QByteArray m_form;
    Http::HeaderList m_extraHeaders;
    // The request in flight, for a retry with credentials.
    Http::Method m_method = Http::Method::Get;
    QString m_url;
    QString m_file;
    QByteArray m_authorization;
};
