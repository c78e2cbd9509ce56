/*
 * Runs one HTTP transfer at a time and turns its signals into the virtual event handlers. Get and
 * Post lead to start, which retires any earlier transfer, builds the request from the public
 * settings and wires the new transfer up. onFinished then reports an error, a page or a saved
 * file, or repeats the request once with credentials after a 401. Extra headers and form data stay
 * in the object and serve later requests too.
 */
#include "HTTPSecureSocket.h"

#include <QUrl>

#include "platform/http/HttpTransfer.h"

namespace
{
InternetHeaders toHeaders(const Http::HeaderList &list)
{
    InternetHeaders headers;
    for (const auto &field : list)
        headers.Add(QString::fromLatin1(field.first), QString::fromLatin1(field.second));
    return headers;
}

// Percent-encoding turns a literal "+" into "%2B" first, so the plus signs put in for spaces stay
// unambiguous: "a b+c" becomes "a+b%2Bc".
QByteArray formEncode(const QString &text)
{
    return text.toUtf8().toPercentEncoding().replace("%20", "+");
}
} // namespace

HTTPSecureSocket::HTTPSecureSocket(QObject *parent) : QObject(parent) { }

HTTPSecureSocket::~HTTPSecureSocket()
{
    retireTransfer();
}

// The transfer may be the one whose signal is running now.
void HTTPSecureSocket::retireTransfer()
{
    if (!m_transfer)
        return;
    // The member is cleared and the signals are cut before abort, so ending the transfer cannot
    // call back into this object. Deletion is deferred because a plain delete would destroy the
    // transfer while its own signal is still being delivered.
    Http::Transfer *transfer = m_transfer;
    m_transfer = nullptr;
    transfer->disconnect(this);
    transfer->abort();
    transfer->deleteLater();
}

void HTTPSecureSocket::Get(const QString &url)
{
    start(Http::Method::Get, url, QString());
}

void HTTPSecureSocket::Get(const QString &url, const QString &file)
{
    start(Http::Method::Get, url, file);
}

void HTTPSecureSocket::SetFormData(const QMap<QString, QString> &form)
{
    QByteArrayList pairs;
    // QMap iterates in key order, so the pairs are sent sorted by name and not in the order they
    // were inserted.
    for (auto it = form.cbegin(); it != form.cend(); ++it)
        pairs << formEncode(it.key()) + '=' + formEncode(it.value());
    m_form = pairs.join('&');
}

void HTTPSecureSocket::Post(const QString &url)
{
    start(Http::Method::Post, url, QString());
}

void HTTPSecureSocket::SetRequestHeader(const QString &name, const QString &value)
{
    // Appends without looking for an earlier entry: setting the same name twice puts two entries
    // in the request's list.
    m_extraHeaders.append({name.toLatin1(), value.toLatin1()});
}

bool HTTPSecureSocket::IsConnected() const
{
    return m_transfer && m_transfer->isRunning() && m_connected;
}

void HTTPSecureSocket::Disconnect()
{
    retireTransfer();
    m_connected = false;
}

void HTTPSecureSocket::Close()
{
    Disconnect();
}

QUrl HTTPSecureSocket::effectiveUrl(const QString &url) const
{
    QString text = url.trimmed();
    if (!text.contains(u"://"))
        text.prepend(Secure ? u"https://" : u"http://");
    QUrl u(text);
    // Port applies when the URL names none; the scheme's own default stays implicit.
    const qint64 schemeDefault = u.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80;
    if (u.port() < 0 && Port > 0 && Port <= 65535 && Port != schemeDefault)
        u.setPort(int(Port));
    return u;
}

void HTTPSecureSocket::start(
    Http::Method method, const QString &url, const QString &file, const QByteArray &authorization)
{
    // Leaves m_url and m_file untouched, which matters for the retry: it passes those very members
    // by reference, and clearing them here would empty the arguments.
    Disconnect();
    m_method = method;
    m_url = url;
    m_file = file;
    m_authorization = authorization;
    Http::Request request;
    request.method = method;
    request.url = effectiveUrl(url);
    request.userAgent = UserAgent;
    request.headers = m_extraHeaders;
    if (!authorization.isEmpty())
        request.headers.append({QByteArrayLiteral("Authorization"), authorization});
    // The limit of 3600 seconds is applied before multiplying, so the largest value is 3600000
    // milliseconds and fits an int.
    request.connectTimeoutMs = int(qBound(qint64(0), ConnectTimeoutSeconds, qint64(3600)) * 1000);
    request.stallTimeoutSec = int(qBound(qint64(0), StallTimeoutSeconds, qint64(3600)));
    request.downloadFile = file;
    request.extraCaFile = ExtraCaFile;
    request.maxBodySize = qMax(qint64(0), MaxBodySize);
    if (method == Http::Method::Post) {
        request.body = m_form;
        request.headers.append(
            {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded")});
    }
    m_connected = false;
    auto *transfer = new Http::Transfer(request, this);
    m_transfer = transfer;
    // All signals are connected before the transfer starts, so an early one is not missed.
    connect(transfer, &Http::Transfer::connected, this, [this] {
        m_connected = true;
        Event_Connected();
    });
    connect(transfer, &Http::Transfer::headersReceived, this,
        [this](int status, const Http::HeaderList &headers, const QString &) {
            Event_HeadersReceived(toHeaders(headers), status);
        });
    connect(
        transfer, &Http::Transfer::dataReceived, this, [this](const QByteArray &chunk, qint64 received, qint64 total) {
            Event_ReceiveProgress(received, total, chunk);
        });
    // The difference is held at 0 or above, so a total smaller than the sent count does not give a
    // negative remainder.
    connect(transfer, &Http::Transfer::uploadProgress, this,
        [this](qint64 sent, qint64 total) { Event_SendProgress(sent, qMax(qint64(0), total - sent)); });
    connect(transfer, &Http::Transfer::finished, this, &HTTPSecureSocket::onFinished);
    transfer->start();
}

void HTTPSecureSocket::onFinished(const Http::Result &result)
{
    m_connected = false;
    if (!result.ok()) {
        Event_Error(Http::socketErrorCode(result.error));
        return;
    }
    const InternetHeaders headers = toHeaders(result.headers);
    // Credentials are asked for only if the request carried none from here. A second 401 after the
    // retry is therefore delivered as an ordinary response and cannot cause a loop.
    if (result.httpStatus == 401 && m_authorization.isEmpty() &&
        !headers.Get(QStringLiteral("WWW-Authenticate")).isEmpty()) {
        const QString challenge = headers.Get(QStringLiteral("WWW-Authenticate"));
        const qsizetype realmAt = challenge.indexOf(u"realm=", 0, Qt::CaseInsensitive);
        // The 6 is the length of "realm=". From 'Basic realm="Shop", charset="UTF-8"' the cut at
        // the comma leaves '"Shop"', and removing the quotes gives "Shop".
        QString realm = realmAt < 0 ? QString() : challenge.mid(realmAt + 6).section(u',', 0, 0);
        realm.remove(u'"');
        QString name;
        QString password;
        if (Event_AuthenticationRequired(realm, headers, name, password)) {
            // This retires the transfer whose finished signal is running now, so the method must
            // return without handling the old result further.
            start(m_method, m_url, m_file, "Basic " + (name + u':' + password).toUtf8().toBase64());
            return;
        }
    }
    if (m_file.isEmpty())
        Event_PageReceived(result.effectiveUrl, result.httpStatus, headers, result.body);
    else
        Event_DownloadComplete(result.effectiveUrl, result.httpStatus, headers, m_file);
}

// Answering false makes onFinished hand the 401 response on like any other.
bool HTTPSecureSocket::Event_AuthenticationRequired(const QString &, const InternetHeaders &, QString &, QString &)
{
    return false;
}

void HTTPSecureSocket::Event_Connected() { }

void HTTPSecureSocket::Event_DownloadComplete(const QString &, qint64, const InternetHeaders &, const QString &) { }

void HTTPSecureSocket::Event_Error(qint64) { }

void HTTPSecureSocket::Event_HeadersReceived(const InternetHeaders &, qint64) { }

void HTTPSecureSocket::Event_PageReceived(const QString &, qint64, const InternetHeaders &, const QByteArray &) { }

void HTTPSecureSocket::Event_ReceiveProgress(qint64, qint64, const QByteArray &) { }

bool HTTPSecureSocket::Event_SendProgress(qint64, qint64)
{
    return false;
}
