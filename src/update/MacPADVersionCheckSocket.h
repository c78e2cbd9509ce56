#pragma once

// The version feed client: one GET of the maker's property list, read by
// plain text search (no XML parser) for the offered version, the release
// notes, the product page and the download addresses; the offered version is
// compared run by run with the running one, and the outcome is the signal
// Finished with a result code:
//   0 no newer version, 1 missing argument, 2 socket error, 3 not found or
//   not XML, 4 no version in the feed, 5 newer version.
//
// Where it departs from the client it replaces, and why: a check always ends.
// A connection not made within the connect time-out, a dropped connection
// (102) and a feed that stops sending for the stall time-out end with result
// 2, where they used to end with no result at all, so a check asked for from
// the menu always answers. The feed must be https (anything else is result 2
// with the code of a URL that cannot be requested, 107), and at most 1 MiB
// of it is read (a longer one is result 2 with the protocol-error code, 3).

#include <QStringList>

#include "net/http/TimeOut.h" // TimeOutSocket keeps a QPointer to one
#include "net/http/TimeOutSocket.h"

class QTimer;

class MacPADVersionCheckSocket : public TimeOutSocket
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxFeedBytes = 1024 * 1024;

    explicit MacPADVersionCheckSocket(QObject *parent = nullptr);
    ~MacPADVersionCheckSocket() override;

    // Starts a check; a result 1 is raised before it returns, every other
    // result later, from the event loop.
    void CheckVersion(const QString &feedUrl, const QString &currentVersion);

    QString ErrorMessage() const { return pErrorMessage; }
    QString ReleaseNotes() const { return pReleaseNotes; }
    QString NewVersion() const { return pNewVersion; }
    QString ProductPageURL() const { return pProductPageURL; }
    // The address at a zero-based index; empty out of range.
    QString DownloadURL(qint64 index) const;
    qint64 DownloadURLCount() const { return pDownloadURLs.size(); }
    // The handler of the base's PageReceived: reads an answer of the feed's server.
    void onPageReceived(const QString &url, qint64 status, const InternetHeaders &headers, const QByteArray &content);
    // Raises Finished with 5 again and changes nothing (a deferred result).
    void callFinishedSuccess(QTimer *timer);

    // The version comparison. Character class: 1 number, 2 text, 3 period.
    static int getCharType(const QString &text);
    // Cuts a version into runs of one class; every period is a run of its own.
    static void splitVersion(const QString &version, QStringList &runs);
    // True when the offered version is newer than the running one.
    static bool compareVersion(const QString &offered, const QString &running);
    // &lt; &gt; &quot; &amp;, in that order, letter case ignored; nothing else.
    static QString translateEntities(const QString &text);

Q_SIGNALS:
    void Finished(qint64 code);

protected:
    // Ends a check: the message, the socket closed, then Finished.
    void returnError(qint64 code, const QString &message);

private:
    void onError(qint64 code);
    void onTimedOut();
    void readFeed(const QString &document);

    QString pNewVersion;
    QString pCurrentVersion;
    QString pReleaseNotes;
    QString pErrorMessage;
    QString pProductPageURL;
    QStringList pDownloadURLs;
    // A check ends once: a time-out still armed when the answer came raises nothing.
    bool m_ended = true;
};
