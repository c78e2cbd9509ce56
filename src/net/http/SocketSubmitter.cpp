#include "SocketSubmitter.h"

#include <QTimer>

#include "core/LocalizedText.h"
#include "core/Preferences.h"
#include "core/StringFunctions.h"
#include "net/http/mServer.h"

namespace
{
const QString kBrowserId =
    QStringLiteral("Mozilla/5.0 (Macintosh; U; Intel Mac OS X; en) AppleWebKit/XX (KHTML, like Gecko) Safari/YY");

QString requestTimeOutText()
{
    return LocalizedText::lookup("GLOBALS.kRequestTimeOut",
        u"Your request has timed out. Make sure you are connected to the Internet and try again later.", QString());
}
} // namespace

const std::array<SocketSubmitter::PingEngine, 4> &SocketSubmitter::Engines()
{
    static const std::array<PingEngine, 4> engines {{
        {u"Google", u"PingURL_Google", u"https://www.google.com/webmasters/tools/ping?sitemap="},
        {u"Yahoo", u"PingURL_Yahoo", u"https://search.yahooapis.com/SiteExplorerService/V1/ping?sitemap="},
        {u"Ask", u"PingURL_Ask", u"https://submissions.ask.com/ping?sitemap="},
        {u"Bing", u"PingURL_Bing", u"https://www.bing.com/webmaster/ping.aspx?siteMap="},
    }};
    return engines;
}

QString SocketSubmitter::PingAddress(int step)
{
    const PingEngine &engine = Engines().at(size_t(step - 1));
    return Preferences::StringValue(QString::fromUtf16(engine.settingKey), QString::fromUtf16(engine.defaultAddress));
}

SocketSubmitter::SocketSubmitter(QObject *parent) : BasicHTTP(parent)
{
    connect(this, &BasicHTTP::PageReceived, this, &SocketSubmitter::onPageReceived);
    connect(this, &BasicHTTP::ProtocolError, this, [this](qint64 status) { onProtocolError(status); });
    connect(this, &BasicHTTP::TCPError, this, &SocketSubmitter::onTCPError);
    connect(this, &BasicHTTP::TimedOut, this, &SocketSubmitter::onTimedOut);
    connect(this, &BasicHTTP::OperationError, this, [this](const QString &message) { m_failureText = message; });
    connect(this, &BasicHTTP::BadRedirection, this,
        [this](const QString &location) { m_failureText = u"Bad redirection: " + location; });
    connect(this, &BasicHTTP::Cancelled, this, &SocketSubmitter::onCancelled);
}

void SocketSubmitter::SubmitURL(const QString &address)
{
    if (ReceiveMode != 0)
        return;
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) {
        Q_EMIT OperationError(QStringLiteral("There is no sitemap address to submit."), true);
        return;
    }
    SetClient(kBrowserId, 0);
    QString full = trimmed;
    if (!full.startsWith(u"http://", Qt::CaseInsensitive) && !full.startsWith(u"https://", Qt::CaseInsensitive))
        full.prepend(u"http://");
    pSitemapURL = StringFunctions::EncodeURL(full);
    Outcomes.clear();
    SubmitToNextURL();
}

void SocketSubmitter::SubmitToNextURL()
{
    ++ReceiveMode;
    if (ReceiveMode >= 1 && ReceiveMode <= 4) {
        const int step = int(ReceiveMode);
        m_stepOpen = true;
        m_failureText.clear();
        Get(PingAddress(step) + pSitemapURL, PingTimeOut);
        Q_EMIT NextURL(QString::fromUtf16(Engines().at(size_t(step - 1)).name));
        return;
    }
    ReceiveMode = 0;
    int accepted = 0;
    for (const Outcome &o : std::as_const(Outcomes))
        accepted += o.accepted ? 1 : 0;
    Q_EMIT Finished(accepted);
}

void SocketSubmitter::record(bool accepted, qint64 status, const QString &message)
{
    if (!m_stepOpen || ReceiveMode < 1 || ReceiveMode > 4)
        return;
    m_stepOpen = false;
    // The attempt is over; nothing of it may reach the next engine.
    Cancel();
    const QString engine = QString::fromUtf16(Engines().at(size_t(ReceiveMode - 1)).name);
    Outcomes.append({engine, accepted, status, accepted ? QString() : message});
    Q_EMIT EngineAnswered(engine, accepted, accepted ? QString() : message);
    QTimer::singleShot(0, this, [this] { SubmitToNextURL(); });
}

void SocketSubmitter::onPageReceived()
{
    const bool accepted = httpStatus >= 200 && httpStatus <= 299;
    record(accepted, httpStatus,
        accepted ? QString() : u"The server answered with the status " + QString::number(httpStatus));
}

void SocketSubmitter::onProtocolError(qint64 status)
{
    record(false, status,
        u"The server responded with the following error;\n\n" +
            (status == 404 ? QStringLiteral("404 - Page not found") : QString::number(status)));
}

void SocketSubmitter::onTCPError(qint64 code)
{
    record(false, 0, mServer::ReturnSocketError(code));
}

void SocketSubmitter::onTimedOut()
{
    record(false, 0, requestTimeOutText());
}

void SocketSubmitter::onCancelled()
{
    record(false, httpStatus, m_failureText.isEmpty() ? QStringLiteral("The request was cancelled.") : m_failureText);
}
