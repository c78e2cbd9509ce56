#include "HttpCrashReportSocket.h"

#include "platform/http/HttpTransfer.h"

namespace
{
// A receiver that takes longer than this to accept the connection is unreachable.
constexpr int kConnectTimeoutMs = 30000;
// A receiver that stops sending for this long has gone away.
constexpr int kStallTimeoutSec = 60;
} // namespace

HttpCrashReportSocket::HttpCrashReportSocket(QString extraCaFile, QObject *parent)
    : CrashReportSocket(parent), m_extraCaFile(std::move(extraCaFile))
{
}

HttpCrashReportSocket::~HttpCrashReportSocket()
{
    CloseTQM();
}

void HttpCrashReportSocket::Get(const QUrl &url)
{
    if (m_willBeDestroyed)
        return;
    // A new request replaces one still on its way.
    if (m_transfer) {
        m_transfer->abort();
        m_transfer.release()->deleteLater();
    }
    Http::Request request;
    request.method = Http::Method::Get;
    request.url = url;
    request.connectTimeoutMs = kConnectTimeoutMs;
    request.stallTimeoutSec = kStallTimeoutSec;
    request.extraCaFile = m_extraCaFile;
    m_transfer = std::make_unique<Http::Transfer>(request);
    connect(m_transfer.get(), &Http::Transfer::finished, this, &HttpCrashReportSocket::onFinished);
    m_transfer->start();
}

void HttpCrashReportSocket::CloseTQM()
{
    m_willBeDestroyed = true;
    if (m_transfer) {
        m_transfer->abort();
        m_transfer.release()->deleteLater();
    }
}

bool HttpCrashReportSocket::isBusy() const
{
    return m_transfer && !m_transfer->isFinished();
}

void HttpCrashReportSocket::onFinished(const Http::Result &result)
{
    // The transfer is done; it goes once this signal has returned.
    if (m_transfer)
        m_transfer.release()->deleteLater();
    if (m_willBeDestroyed)
        return;
    if (result.ok())
        Q_EMIT PageReceived(result.effectiveUrl, result.httpStatus, result.body);
    else
        Q_EMIT Error(Http::socketErrorCode(result.error), result.errorText);
}
