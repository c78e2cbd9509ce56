#pragma once

// The download behind the update download window: fetches the installer
// into the program's private temporary folder, follows redirects, and ends
// in exactly one of completed (the file is complete under its final name),
// timedOut (no connection in time) or offerWebPage (with the reason why the
// product page is offered instead). The window shows the progress.
//
// What the file may become is guarded here, since nothing checks what is
// inside it: the address and every redirect must be https (certificate and
// host name verified by the HTTP engine); the body is written as
// "<name>.part" and becomes "Velmora Download.<ext>" only after a final 200
// whose size equals the Content-Length sent; at most 512 MiB (a larger
// Content-Length is refused before a byte is written); the file is made
// without execute permission. There is no resume: every download starts at
// byte 0, and a cancelled, timed-out or failed one leaves no part file.
// Redirects 300-303, 307 and 308 are followed up to 10 times, the Location
// resolved against the current address. Nothing downloaded is opened or run.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "net/http/TimeOut.h" // TimeOutSocket keeps a QPointer to one
#include "net/http/TimeOutSocket.h"

class UpdateDownload final : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxDownloadBytes = qint64(512) * 1024 * 1024;
    static constexpr int kMaxRedirects = 10;

    explicit UpdateDownload(QObject *parent = nullptr);
    ~UpdateDownload() override;

    // The download socket.
    TimeOutSocket *HTTPGetFile() const { return m_socket; }
    // The file a completed download is saved as; set by GetFile.
    QString DownloadedFile;
    // The product page offered when the download cannot be made.
    QString downloadURL;

    // Starts the download of the first address, keeping the second for the
    // offer. Empty address: nothing happens. A running download is dropped.
    // The temporary folder that cannot be made raises NilObjectException.
    void GetFile(const QString &address, const QString &pageUrl);
    // Stops the transfer for good and removes the part file; no signal follows.
    void Cancel();
    bool isRunning() const { return m_running; }

    // "<display name> Download.<extension>": the extension of the address's
    // last path segment, 1 to 10 letters and digits, else none.
    static QString FileNameFor(const QUrl &address, const QString &displayName);
    static QString PartFileFor(const QString &file) { return file + QStringLiteral(".part"); }

Q_SIGNALS:
    void progress(qint64 received, qint64 total);
    void completed(const QString &file);
    void timedOut();
    void offerWebPage(const QString &reason);

private:
    void request(const QUrl &url);
    void onConnected();
    void onProgress(qint64 received, qint64 total, const QByteArray &newData);
    void onComplete(const QString &url, qint64 status, const InternetHeaders &headers, const QString &file);
    void onError(qint64 code);
    void onTimedOut();
    void finishFile(const InternetHeaders &headers);
    void fail(const QString &reason);
    void removePart();

    QPointer<TimeOutSocket> m_socket;
    QUrl m_current;
    QString m_part;
    int m_redirects = 0;
    bool m_connected = false;
    bool m_running = false;
};
