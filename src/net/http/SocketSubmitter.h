#pragma once

// Tells four search engines where a site's sitemap is: one GET of each
// engine's ping address with the sitemap address as the query value, in the
// order Google, Yahoo, Ask, Bing, one at a time.
//
// Where it departs from the ping it replaces, and why:
// - Each engine's ping address is a setting ("PingURL_Google", ...); the
//   defaults are the engines' https addresses, which go over TLS.
// - Every request ends in an outcome that moves the run on (an answer, an
//   error status, a socket error, a time-out, a bad URL or redirect), so a
//   run always ends; each outcome is reported honestly (EngineAnswered: 2xx
//   accepted, anything else failed with its text) and Finished tells how many
//   engines accepted.
// - The next step starts from the event loop once the outcome is known, and a
//   time-out cancels the attempt, so no late answer counts for another engine.
// - An empty sitemap address is refused with OperationError before any
//   request; a second SubmitURL while a run is under way is ignored.
// - The robots rules of the scanned site are never applied to the pings.

#include <array>

#include <QList>
#include <QString>

#include "net/http/BasicHTTP.h"

class SocketSubmitter : public BasicHTTP
{
    Q_OBJECT
public:
    struct PingEngine {
        const char16_t *name;
        const char16_t *settingKey;
        const char16_t *defaultAddress;
    };
    static const std::array<PingEngine, 4> &Engines();
    // The ping address of a step from 1 to 4: the setting, or its default.
    static QString PingAddress(int step);

    struct Outcome {
        QString engine;
        bool accepted = false;
        qint64 status = 0; // HTTP status, 0 when none arrived
        QString message; // empty when accepted
    };

    explicit SocketSubmitter(QObject *parent = nullptr);

    qint64 ReceiveMode = 0;
    QString pSitemapURL;
    // The outcomes of the current or last run, in engine order.
    QList<Outcome> Outcomes;
    // Seconds allowed for each engine's connection and for any silence after it.
    qint64 PingTimeOut = 5;

    virtual void SubmitURL(const QString &address);
    virtual void SubmitToNextURL();

Q_SIGNALS:
    void Finished(int accepted);
    void NextURL(const QString &engine);
    void EngineAnswered(const QString &engine, bool accepted, const QString &message);

private:
    void record(bool accepted, qint64 status, const QString &message);
    void onPageReceived();
    void onProtocolError(qint64 status);
    void onTCPError(qint64 code);
    void onTimedOut();
    void onCancelled();

    bool m_stepOpen = false;
    QString m_failureText;
};
