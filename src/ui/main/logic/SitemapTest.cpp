#include "SitemapTest.h"

#include <QUrl>

#include "core/GLOBALS.h"
#include "platform/http/HttpTransfer.h"

namespace
{
QString serverError(int status)
{
    QString text = GLOBALS::kServerErrorMsg();
    text.replace(QStringLiteral("^0"), QString::number(status));
    return text;
}

QString hostOf(const QString &address)
{
    const QString host = QUrl(address).host();
    return host.isEmpty() ? address : host;
}
} // namespace

SitemapTest::SitemapTest(QObject *parent) : QObject(parent) { }

SitemapTest::~SitemapTest() = default;

bool SitemapTest::start(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return false;
    m_address = trimmed;
    Http::Request request;
    request.method = Http::Method::Head;
    request.url = QUrl(trimmed);
    request.followRedirects = true;
    request.maxRedirects = kMaxRedirects;
    request.connectTimeoutMs = m_timeoutSeconds * 1000;
    request.stallTimeoutSec = m_timeoutSeconds;
    request.extraCaFile = m_extraCaFile;
    // The old transfer goes silently; only the new test reports.
    m_transfer = std::make_unique<Http::Transfer>(request);
    connect(m_transfer.get(), &Http::Transfer::finished, this,
        [this](const Http::Result &answer) { Q_EMIT finished(judge(m_address, answer, m_timeoutSeconds)); });
    m_transfer->start();
    return true;
}

bool SitemapTest::isRunning() const
{
    return m_transfer && m_transfer->isRunning();
}

SitemapTest::Result SitemapTest::judge(const QString &address, const Http::Result &answer, int timeoutSeconds)
{
    Result result;
    result.status = answer.httpStatus;
    result.finalUrl = answer.effectiveUrl.isEmpty() ? address : answer.effectiveUrl;
    result.title = GLOBALS::kServerError();
    result.beep = true;
    switch (answer.error) {
    case Http::Error::None:
        if (answer.httpStatus == 200) {
            result.verdict = Verdict::Working;
            result.title = GLOBALS::kSiteMapWorking();
            result.explanation = GLOBALS::kSiteMapWorkingMsg();
            result.beep = false;
        } else {
            result.verdict = Verdict::ServerStatus;
            result.explanation = serverError(answer.httpStatus);
        }
        return result;
    case Http::Error::TooManyRedirects:
        result.verdict = Verdict::TooManyRedirects;
        result.explanation = QStringLiteral("The address %1 was redirected more than %2 times without reaching the "
                                            "sitemap. Check the redirections of your web server.")
                                 .arg(address)
                                 .arg(kMaxRedirects);
        return result;
    case Http::Error::Timeout:
        result.verdict = Verdict::TimedOut;
        result.explanation = QStringLiteral("%1 did not answer within %2 seconds. Try again later.")
                                 .arg(hostOf(result.finalUrl))
                                 .arg(timeoutSeconds);
        return result;
    case Http::Error::TlsFailed:
        result.verdict = Verdict::CertificateFailed;
        result.explanation = QStringLiteral("The secure connection to %1 failed, so the sitemap could not be "
                                            "tested: %2")
                                 .arg(hostOf(result.finalUrl), answer.errorText);
        return result;
    case Http::Error::ConnectFailed:
    case Http::Error::ResolveFailed:
    case Http::Error::ConnectionLost:
        result.verdict = Verdict::ConnectionFailed;
        result.explanation =
            QStringLiteral("Could not connect to %1: %2").arg(hostOf(result.finalUrl), answer.errorText);
        return result;
    case Http::Error::InvalidUrl:
        result.verdict = Verdict::BadAddress;
        result.explanation = QStringLiteral("\"%1\" is not a web address that can be tested.").arg(address);
        return result;
    default:
        result.verdict = Verdict::Failed;
        result.explanation = QStringLiteral("The test of %1 failed: %2").arg(address, answer.errorText);
        return result;
    }
}
