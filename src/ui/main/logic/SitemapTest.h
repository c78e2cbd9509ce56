#pragma once

// Whether the published sitemap answers at its public address: one HEAD
// request, redirects followed up to kMaxRedirects, and only a final 200
// counts as working. An https address is tested over TLS with the
// certificate and host name verified.
//
// Where it departs from testing the first answer over plain HTTP, and why: a
// 301 says nothing about the file at the new place, and a sitemap behind a
// broken certificate is not reachable for the engines either. Every outcome
// ends in a message: a status, too many redirects, a time-out, a failed
// connection or certificate each say what happened.

#include <memory>

#include <QObject>
#include <QString>

#include "platform/http/HttpRequest.h"

namespace Http
{
class Transfer;
}

class SitemapTest final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxRedirects = 10;
    // Seconds without an answer (connecting included) before the test gives up.
    static constexpr int kTimeoutSeconds = 2;

    enum class Verdict {
        Working,
        ServerStatus, // the last answer was not 200
        TooManyRedirects,
        TimedOut,
        ConnectionFailed, // name not found, refused, reset
        CertificateFailed,
        BadAddress,
        Failed, // anything else the engine reports
    };

    struct Result {
        Verdict verdict = Verdict::Failed;
        int status = 0; // of the last answer, 0 when none arrived
        QString finalUrl; // after redirects
        QString title;
        QString explanation;
        bool beep = false;
        bool working() const { return verdict == Verdict::Working; }
    };

    explicit SitemapTest(QObject *parent = nullptr);
    ~SitemapTest() override;

    // Starts a test; false (and nothing sent) for an empty address. A test
    // under way is abandoned for the new one.
    bool start(const QString &address);
    bool isRunning() const;

    // Certificates trusted besides the system's (a private CA).
    void setExtraCaFile(const QString &file) { m_extraCaFile = file; }
    void setTimeoutSeconds(int seconds) { m_timeoutSeconds = seconds; }

    // The verdict on what the engine reported for address.
    static Result judge(const QString &address, const Http::Result &answer, int timeoutSeconds = kTimeoutSeconds);

Q_SIGNALS:
    void finished(const SitemapTest::Result &result);

private:
    std::unique_ptr<Http::Transfer> m_transfer;
    QString m_address;
    QString m_extraCaFile;
    int m_timeoutSeconds = kTimeoutSeconds;
};
