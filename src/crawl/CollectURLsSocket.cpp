#include "CollectURLsSocket.h"

#include <iconv.h>

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include "HTTPCharset.h"
#include "mURLs.h"
#include "crash/RuntimeException.h"
#include "crash/RuntimeExceptionPlus.h"
#include "crash/UnhandledException.h"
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

// Decodes with glibc's iconv for charsets Qt has no decoder of its own for;
// an unknown charset gives a null string.
QString decodeWithIconv(const QByteArray &bytes, const QByteArray &charset)
{
    iconv_t cd = iconv_open("UTF-8//IGNORE", charset.constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray out(bytes.size() * 4 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1))
            break;
        if (errno != EILSEQ || inLeft == 0)
            break;
        // Skip a byte the charset does not know; the page is kept regardless.
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

QString decodeAs(const QByteArray &bytes, const QByteArray &charset)
{
    if (charset.isEmpty())
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(charset.constData());
    if (decoder.isValid())
        return decoder.decode(bytes);
    const QString viaIconv = decodeWithIconv(bytes, charset);
    return viaIconv.isNull() ? QString::fromUtf8(bytes) : viaIconv;
}

// The charset a page's meta http-equiv Content-Type tag names; empty for none.
QByteArray metaCharset(const QByteArray &body)
{
    static const QRegularExpression meta(QStringLiteral("<meta\\s[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression contentType(
        QStringLiteral("http-equiv\\s*=\\s*[\"']?content-type"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression content(
        QStringLiteral("content\\s*=\\s*(\"[^\"]*\"|'[^']*'|[^\\s>]+)"), QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromLatin1(body);
    auto tags = meta.globalMatch(text);
    while (tags.hasNext()) {
        const QString tag = tags.next().captured(0);
        if (!contentType.match(tag).hasMatch())
            continue;
        const auto value = content.match(tag);
        if (!value.hasMatch())
            return {};
        QString text2 = value.captured(1);
        if (text2.startsWith(QLatin1Char('"')) || text2.startsWith(QLatin1Char('\'')))
            text2 = text2.mid(1, text2.size() - 2);
        return CollectURLsSocket::charsetOf(text2.toLatin1());
    }
    return {};
}
} // namespace

CollectURLsSocket::CollectURLsSocket(std::function<void(const URLQueue &)> handOver,
    const QStringList &includeExtensions, int connectTimeoutMs, int stallSeconds, QObject *parent)
    : QObject(parent)
    , m_handOver(std::move(handOver))
    , m_includeExtensions(includeExtensions)
    , m_connectTimeoutMs(connectTimeoutMs)
    , m_stallSeconds(stallSeconds)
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
    const QByteArray fromMeta = metaCharset(body);
    return decodeAs(body, fromMeta.isEmpty() ? headerCharset : fromMeta);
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
    request.connectTimeoutMs = m_connectTimeoutMs;
    request.stallTimeoutSec = m_stallSeconds;
    request.maxBodySize = kMaxBodyBytes;
    request.followRedirects = false;
    Disconnect();
    m_status = 0;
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
    if (m_transfer) {
        m_transfer->abort();
        m_transfer->deleteLater();
        m_transfer.clear();
    }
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
    }
}

void CollectURLsSocket::Event_PageReceived(const Http::Result &result)
{
    URLQueue item;
    item.OriginalURL = MyURL;
    item.HTTPStatus = result.httpStatus;
    item.MyDate = QString::fromLatin1(Http::headerValue(result.headers, "Last-Modified"));
    if (!result.body.isEmpty())
        item.Content = decodePage(result.body, contenttype);
    item.actualURL = redirectedURL;
    ScanWebsite(item);
    release();
}

void CollectURLsSocket::Event_Error(const Http::Result &result)
{
    if (result.error == Http::Error::TooLarge && m_status > 0) {
        // The page exists; its body is only too large to keep.
        SetURLChecked(MyURL, m_status, myDate);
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
