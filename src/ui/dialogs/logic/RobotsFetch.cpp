/*
 * Fetches a site's robots.txt and reduces the answer to one outcome: rules, no rules, unreachable
 * or cancelled. start() ends a fetch still running, derives the address and hands a request to
 * Http::Transfer; onData() gathers the body up to kMaxBytes, and onFinished() judges the error and
 * status. These paths meet in finish(), where m_running lets only the first result of a run out as
 * a signal.
 */
#include "RobotsFetch.h"

#include <QTimer>

#include "platform/http/HttpTransfer.h"

RobotsFetch::RobotsFetch(QObject *parent) : QObject(parent) { }

// Does not go through cancel(), so destruction reports no Cancelled outcome.
RobotsFetch::~RobotsFetch()
{
    if (m_transfer) {
        m_transfer->abort();
        delete m_transfer;
    }
}

QUrl RobotsFetch::robotsUrl(const QString &siteUrl)
{
    const QUrl site(siteUrl.trimmed(), QUrl::StrictMode);
    const QString scheme = site.scheme().toLower();
    if (!site.isValid() || site.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return {};
    QUrl robots;
    robots.setScheme(scheme);
    robots.setHost(site.host());
    robots.setPort(site.port());
    robots.setPath(QStringLiteral("/robots.txt"));
    return robots;
}

void RobotsFetch::start(const QString &siteUrl, const Options &options)
{
    // Comes before the reset below, so the old run reports Cancelled while its own state is still
    // in place.
    cancel();
    m_body.clear();
    m_cut = false;
    m_running = true;
    m_url = robotsUrl(siteUrl);
    if (!m_url.isValid()) {
        // Answered from the event loop, as a fetch would be.
        QTimer::singleShot(0, this, [this, siteUrl] {
            finish(Outcome::Unreachable, {}, QStringLiteral("\"%1\" is not a web address.").arg(siteUrl));
        });
        return;
    }
    Http::Request request;
    request.url = m_url;
    request.userAgent = options.userAgent;
    // Zero or negative options are raised to 1, here one second or 1000 ms.
    request.connectTimeoutMs = qMax(1, options.connectTimeoutSec) * 1000;
    request.stallTimeoutSec = qMax(1, options.stallSeconds);
    request.totalTimeoutSec = qMax(1, options.totalSeconds);
    request.lowSpeedBytesPerSec = qMax(1, options.minBytesPerSecond);
    request.lowSpeedSec = qMax(1, options.minSpeedSeconds);
    request.followRedirects = true;
    request.maxRedirects = kMaxRedirects;
    request.extraCaFile = options.extraCaFile;
    m_transfer = new Http::Transfer(request, this);
    // Connected before start(), so no signal of the transfer is missed.
    connect(m_transfer, &Http::Transfer::dataReceived, this, &RobotsFetch::onData);
    connect(m_transfer, &Http::Transfer::finished, this, &RobotsFetch::onFinished);
    m_transfer->start();
}

void RobotsFetch::cancel()
{
    if (!m_running)
        return;
    if (m_transfer) {
        m_transfer->abort();
        m_transfer->deleteLater();
    }
    finish(Outcome::Cancelled, {}, {});
}

void RobotsFetch::onData(const QByteArray &chunk, qint64 received, qint64 total)
{
    Q_EMIT progress(received, total);
    // Takes only what still fits, so the body never exceeds kMaxBytes.
    m_body.append(chunk.left(kMaxBytes - m_body.size()));
    if (m_body.size() < kMaxBytes)
        return;
    // Enough read: the rest of the file is not looked at.
    m_cut = true;
    const int status = m_transfer->result().httpStatus;
    m_transfer->abort();
    m_transfer->deleteLater();
    if (status >= 200 && status < 300)
        finish(Outcome::Rules, QString::fromUtf8(m_body), {});
    else
        onFinished(m_transfer->result());
}

void RobotsFetch::onFinished(const Http::Result &result)
{
    if (m_transfer)
        m_transfer->deleteLater();
    const int status = result.httpStatus;
    const QString where = m_url.toString();
    // Tested before the general error check, which would report a redirect loop as unreachable
    // instead of as no rules.
    if (result.error == Http::Error::TooManyRedirects) {
        finish(Outcome::NoRules, {}, {});
        return;
    }
    if (!result.ok() && !m_cut) {
        finish(Outcome::Unreachable, {}, QStringLiteral("%1 could not be fetched: %2").arg(where, result.errorText));
        return;
    }
    // The collected chunks come first; result.body serves when none arrived. A 404 means no rules,
    // while a 503 falls through to unreachable.
    if (status >= 200 && status < 300)
        finish(Outcome::Rules, QString::fromUtf8(m_body.isEmpty() ? result.body.left(kMaxBytes) : m_body), {});
    else if (status >= 400 && status < 500)
        finish(Outcome::NoRules, {}, {});
    else
        finish(Outcome::Unreachable, {}, QStringLiteral("%1 answered with status %2.").arg(where).arg(status));
}

void RobotsFetch::finish(Outcome outcome, const QString &rules, const QString &message)
{
    if (!m_running)
        return;
    // Cleared before the signal, so a receiver may call start() straight away without cancelling
    // the run that just ended.
    m_running = false;
    Q_EMIT finished(outcome, rules, message);
}
