#include "CollectURLsSocket.h"

#include <QUrl>

#include "HTTPCharset.h"
#include "core/Encodings.h"
#include "core/FileCommands.h"
#include "mURLs.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/UnhandledException.h"
#include "platform/http/HttpTransfer.h"

const QByteArray CollectURLsSocket::kUserAgent = QByteArrayLiteral(
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_9_3) AppleWebKit/537.75.14 (KHTML, like Gecko) Version/7.0.3 "
    "Safari/7046A194A");

namespace
{
// Runs a socket event handler; an exception gets the handler's location, frees
// the socket's caller from it and goes to the unhandled-exception path.
template<typename Body>
void guardedRun(const QString &location, Body body)
{
    try {
        try {
            body();
        } catch (RuntimeException &e) {
            RuntimeExceptionPlus::Cascade(e, location);
        }
    } catch (...) {
        UnhandledException::handle(std::current_exception());
    }
}

// Content types whose body is never read as a page.
bool isRefusedType(const QByteArray &value)
{
    const QByteArray type = value.trimmed();
    return type.compare("audio/mpeg", Qt::CaseInsensitive) == 0 ||
        type.compare("application/octet-stream", Qt::CaseInsensitive) == 0;
}

} // namespace

CollectURLsSocket::CollectURLsSocket(std::function<void(const URLQueue &)> handOver,
    const QStringList &includeExtensions, const FetchLimits &limits, QObject *parent)
    : QObject(parent), m_handOver(std::move(handOver)), m_includeExtensions(includeExtensions), m_limits(limits)
{
}

CollectURLsSocket::~CollectURLsSocket()
{
    Disconnect();
}

QByteArray CollectURLsSocket::charsetOf(const QByteArray &contentType)
{
    return HTTPCharset::fromContentType(QString::fromLatin1(contentType)).toLatin1();
}

QString CollectURLsSocket::decodePage(const QByteArray &body, const QByteArray &headerCharset)
{
    // A charset the platform does not know counts as UTF-8.
    QByteArray fallback = Encodings::GetInternetTextEncoding(headerCharset);
    if (fallback.isEmpty())
        fallback = QByteArrayLiteral("UTF-8");
    // The marker tells a meta tag's charset from the header's.
    static const QByteArray kNoMeta = QByteArrayLiteral("x-no-meta-charset");
    QByteArray encoding = FileCommands::GuessHTMLFileEncoding(body, kNoMeta);
    if (encoding == kNoMeta)
        encoding = fallback;
    else if (isWideEncoding(encoding))
        encoding = QByteArrayLiteral("UTF-8");
    return Encodings::ToUnicode(body, encoding);
}

bool CollectURLsSocket::isWideEncoding(const QByteArray &name)
{
    // A page that could name its charset in ASCII is not UTF-16 or UTF-32,
    // whatever the tag says; browsers read such a tag as UTF-8.
    const QByteArray lower = name.trimmed().toLower();
    return lower.startsWith("utf-16") || lower.startsWith("utf-32") || lower.startsWith("utf16") ||
        lower.startsWith("utf32") || lower == "ucs-2" || lower == "ucs-4" || lower == "iso-10646-ucs-2";
}

void CollectURLsSocket::Send(const QString &method, const QString &url)
{
    const QUrl target(url, QUrl::TolerantMode);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        target.host().isEmpty())
        throw InvalidArgumentException(QStringLiteral("The URL cannot be requested: ") + url);
    Http::Request request;
    request.method =
        method.compare(QLatin1String("HEAD"), Qt::CaseInsensitive) == 0 ? Http::Method::Head : Http::Method::Get;
    request.url = target;
    request.userAgent = kUserAgent;
    request.connectTimeoutMs = m_limits.connectTimeoutMs;
    request.stallTimeoutSec = m_limits.stallSeconds;
    request.totalTimeoutSec = m_limits.totalSeconds;
    request.lowSpeedBytesPerSec = m_limits.minBytesPerSecond;
    request.lowSpeedSec = m_limits.minSpeedSeconds;
    request.maxBodySize = kMaxBodyBytes;
    request.followRedirects = false;
    m_status = 0;
    m_declaredLength = 0;
    // Nothing of an answer that was cancelled carries over.
    contenttype.clear();
    myDate.clear();
    if (m_transfer) {
        // One transfer a socket, reused: a request costs no objects, connections or deferred deletes.
        m_transfer->reuse(request);
        m_transfer->start();
        return;
    }
    auto *transfer = new Http::Transfer(request, this);
    m_transfer = transfer;
    // No exception may leave a slot: what escapes goes to the unhandled path
    // with the handler's location.
    connect(transfer, &Http::Transfer::headersReceived, this,
        [this](int status, const Http::HeaderList &headers, const QString &) {
            guardedRun(
                QStringLiteral("CollectURLsSocket.HeadersReceived"), [&] { Event_HeadersReceived(status, headers); });
        });
    connect(transfer, &Http::Transfer::finished, this, [this](const Http::Result &result) {
        if (result.ok())
            guardedRun(QStringLiteral("CollectURLsSocket.PageReceived"), [&] { Event_PageReceived(result); });
        else
            guardedRun(QStringLiteral("CollectURLsSocket.TCPError"), [&] { Event_Error(result); });
    });
    transfer->start();
}

void CollectURLsSocket::Disconnect()
{
    // Readied for the next request with nothing of this one kept: a free
    // socket holds no body.
    if (m_transfer)
        m_transfer->reuse(Http::Request());
}

void CollectURLsSocket::release()
{
    InUse = false;
    Disconnect();
    contenttype.clear();
    myDate.clear();
    Q_EMIT freed();
}

bool CollectURLsSocket::keepsText(const QString &url, const QByteArray &contentTypeValue) const
{
    const QString extension = mURLs::GetFileExtension(url);
    if (!extension.isEmpty() && !m_includeExtensions.contains(extension, Qt::CaseInsensitive))
        return false;
    return !isRefusedType(contentTypeValue);
}

void CollectURLsSocket::Event_HeadersReceived(int status, const Http::HeaderList &headers)
{
    m_status = status;
    const QByteArray type = Http::headerValue(headers, "Content-Type");
    contenttype = charsetOf(type);
    const QByteArray modified = Http::headerValue(headers, "Last-Modified");
    if (!modified.isEmpty())
        myDate = QString::fromLatin1(modified);
    if (headersONLY || !keepsText(MyURL, type)) {
        // Complete without a body: a HEAD, or a page whose text is not kept.
        SetURLChecked(MyURL, status, myDate);
        release();
        return;
    }
    m_declaredLength = qMax<qint64>(0, Http::headerValue(headers, "Content-Length").trimmed().toLongLong());
    Q_EMIT bodyAnnounced();
}

qint64 CollectURLsSocket::bodyBytes() const
{
    if (!InUse || !m_transfer || !m_transfer->isRunning())
        return 0;
    return qMax(m_declaredLength, m_transfer->result().bytesReceived);
}

void CollectURLsSocket::Event_PageReceived(const Http::Result &result)
{
    URLQueue item;
    item.OriginalURL = MyURL;
    item.HTTPStatus = result.httpStatus;
    item.MyDate = QString::fromLatin1(Http::headerValue(result.headers, "Last-Modified"));
    if (!result.body.isEmpty()) {
        item.Body = result.body;
        item.BodyCharset = contenttype;
    }
    item.actualURL = redirectedURL;
    ScanWebsite(item);
    release();
}

void CollectURLsSocket::Event_Error(const Http::Result &result)
{
    // A Content-Length over the limit ends the transfer before its header is
    // reported; the result still carries the status.
    const int status = m_status > 0 ? m_status : result.httpStatus;
    if (result.error == Http::Error::TooLarge && status > 0) {
        // The page exists; its body is only too large to keep.
        if (myDate.isEmpty())
            myDate = QString::fromLatin1(Http::headerValue(result.headers, "Last-Modified"));
        SetURLChecked(MyURL, status, myDate);
    } else {
        SetURLChecked(MyURL, Http::resultCode(result.error), myDate);
    }
    release();
}

void CollectURLsSocket::ScanWebsite(const URLQueue &item)
{
    redirectedURL.clear();
    if (m_handOver)
        m_handOver(item);
    myDate.clear();
    contenttype.clear();
}

void CollectURLsSocket::SetURLChecked(const QString &url, qint64 code, const QString &date)
{
    URLQueue item;
    item.OriginalURL = url;
    item.HTTPStatus = code;
    item.MyDate = date;
    if (m_handOver)
        m_handOver(item);
    contenttype.clear();
    myDate.clear();
}
