#pragma once

// One fetch socket of a scan: one GET or HEAD at a time on the HTTP engine,
// on the main thread. It takes the charset and Last-Modified from the answer,
// decodes an accepted page to UTF-8 and hands the result on as a URLQueue.
//
// Every request carries the fixed browser User-Agent; certificates are
// verified; redirects are recorded, not followed. The connect time-out is the
// "Timeout" setting; a transfer that receives nothing for 30 s, runs past its
// total time or stays below its minimum speed ends as timed out; a body over
// 20 MB is not kept, with or without a Content-Length, and the page keeps its
// status. Results are recorded under the URL
// as it was queued (MyURL), also when blanks were sent as "%20", so a page is
// never lost to its spelling.

#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "CrawlSettings.h"
#include "URLQueue.h"
#include "platform/http/HttpRequest.h"

namespace Http
{
class Transfer;
}

class CollectURLsSocket final : public QObject
{
    Q_OBJECT
public:
    // The fixed User-Agent of every crawl request.
    static const QByteArray kUserAgent;
    // A body larger than this is not kept.
    static constexpr qint64 kMaxBodyBytes = 20 * 1024 * 1024;
    // handOver receives every result (the scan passes it to its worker);
    // includeExtensions is the settings' list, which decides whether a page's
    // text is kept.
    CollectURLsSocket(std::function<void(const URLQueue &)> handOver, const QStringList &includeExtensions,
        const FetchLimits &limits, QObject *parent = nullptr);
    ~CollectURLsSocket() override;

    // The charset name the answer in progress declares; empty for none.
    QByteArray contenttype;
    bool headersONLY = false;
    qint64 ID = 0;
    bool InUse = false;
    QString myDate;
    QString MyURL;
    QString redirectedURL;

    // Starts "GET" or "HEAD"; throws InvalidArgumentException for a URL that
    // cannot be requested.
    void Send(const QString &method, const QString &url);
    // Cancels a request in flight without any report.
    void Disconnect();
    void SetURLChecked(const QString &url, qint64 code, const QString &date);
    void ScanWebsite(const URLQueue &item);

    // The charset parameter of a Content-Type value: up to ";", trimmed and
    // unquoted; empty when there is none.
    static QByteArray charsetOf(const QByteArray &contentType);
    // The page's text from its bytes: the charset of a meta http-equiv
    // Content-Type tag, else the header's, else UTF-8. A meta tag that names
    // UTF-16 or UTF-32 counts as UTF-8.
    static QString decodePage(const QByteArray &body, const QByteArray &headerCharset);
    static bool isWideEncoding(const QByteArray &name);

    // The body bytes of the request in flight: its Content-Length, or what
    // has arrived when that is more; 0 when the socket is free.
    qint64 bodyBytes() const;

Q_SIGNALS:
    // The socket is free again.
    void freed();
    // The header of a GET whose body is still to come has arrived.
    void bodyAnnounced();

private:
    void Event_HeadersReceived(int status, const Http::HeaderList &headers);
    void Event_PageReceived(const Http::Result &result);
    void Event_Error(const Http::Result &result);
    bool keepsText(const QString &url, const QByteArray &contentTypeValue) const;
    void release();

    std::function<void(const URLQueue &)> m_handOver;
    QStringList m_includeExtensions;
    FetchLimits m_limits;
    QPointer<Http::Transfer> m_transfer;
    int m_status = 0;
    qint64 m_declaredLength = 0;
};
