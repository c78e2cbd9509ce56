#pragma once

// Tells the search engines where the site's sitemap is (through the owner's
// SocketSubmitter) and sums up what each of them answered. The owner hands
// the submitter's NextURL, Finished and OperationError events on to the
// methods of the same names.
//
// Where it departs from announcing success whatever happened, and why: the
// user sees each engine's outcome (accepted, or failed with its status or
// error), the success box comes only when at least one engine accepted the
// sitemap, and a run where none did ends in an error box. Remembering the
// account answer stores the site option "HasAccount" and commits it, but
// never closes the site's database, which the page edits keep using.

#include <QList>
#include <QObject>
#include <QString>

#include "net/http/SocketSubmitter.h"

class cDB;

class SearchEngineNotice final : public QObject
{
    Q_OBJECT
public:
    // True when the site's option "HasAccount" reads as 1 or more: the pings
    // go out without asking first.
    static bool HasAccount(const cDB &db);
    // Stores "HasAccount" = "1" in the site database; false with the reason.
    static bool RememberAccount(cDB &db, QString *error);

    struct Summary {
        int accepted = 0;
        bool success = false; // at least one engine accepted
        QString status; // the page's status line
        QString title;
        QString explanation; // one line per engine
    };
    static Summary summarize(const QList<SocketSubmitter::Outcome> &outcomes);

    explicit SearchEngineNotice(SocketSubmitter &submitter, QObject *parent = nullptr);

    SocketSubmitter &submitter() { return m_submitter; }
    bool isRunning() const { return m_running; }
    // Starts the pings; false, with a failure summary, for an empty address.
    bool start(const QString &sitemapURL);
    // Drops a run under way (its connection closed); a new one may start.
    void abandon();

    // The submitter's events.
    void NextURL(const QString &engine);
    void Finished();
    void OperationError(const QString &message);

Q_SIGNALS:
    // "Submitting To Search Engines", then "Submitting To <engine>", or
    // "Error: <message>" when the submitter refused an address.
    void statusChanged(const QString &text);
    void operationFailed(const QString &status);
    void finished(const SearchEngineNotice::Summary &summary);

private:
    SocketSubmitter &m_submitter;
    bool m_running = false;
};
