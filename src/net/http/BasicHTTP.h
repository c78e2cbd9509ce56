#pragma once

// The program's own HTTP/1.1 client on a TCP socket with optional TLS. One
// request per connection ("Connection: close"), one request at a time per
// object; every outcome is told by a signal. Used by the search-engine ping
// (SocketSubmitter) and the sitemap address test (HTTPbasicTester).
//
// Where it departs from the client it replaces, and why:
// - The URL's scheme counts: "https://" goes over TLS (default port 443) with
//   certificate and host name verified, "http://" without; only a URL without
//   a scheme uses the Secure switch. The Host field names a non-default port.
// - The watchdog covers the connection and every silence after it (nothing
//   received for TimeOutPeriod seconds); when it fires the attempt is
//   cancelled before TimedOut, so a late answer never counts as the outcome of
//   a request started from the TimedOut handler. Cancel releases it.
// - A "@" is looked for in the host part only; a "#fragment" is not sent.
// - Redirects stop after kMaxRedirects (OperationError "Too many redirects!",
//   then Cancelled); a 301/302/303 continues as GET without the form.
// - A new Get, GetHeaders, Download or Grab does not inherit the previous
//   request's HEAD method or its resume Range field.
// - 1xx answers are skipped: the client waits for the real header block.
// - A chunked body is decoded in file mode too, before it is written.
// - The robots rules of the scanned site are applied only when UseSiteRobots
//   is set; the ping and the sitemap test never set it.
// - The path is resolved for a relative Location with RFC 3986 rules (QUrl).
// - Download and Grab write to a temporary file beside the target and rename
//   it over the target only when the body is complete: a failed, cancelled or
//   stopped download leaves the old file as it was. Resume appends to the
//   target itself, since keeping what is there is its purpose.
// - There is no proxy: the program talks to servers directly.

#include <functional>
#include <memory>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

#include "net/http/HTTPHeaders.h"

class CookieList;
class HTTPCookie;
class QSslSocket;
class TimeoutBHTTP;

class BasicHTTP : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxRedirects = 10;

    explicit BasicHTTP(QObject *parent = nullptr);
    ~BasicHTTP() override;

    // Properties, named as the rest of the program knows them.
    QByteArray Buffer;
    double BufferSize = 0;
    QString Client;
    QString Command;
    bool Connected = false;
    QString CookieDomain;
    QString CookiePath;
    QString CR;
    QString CRLF;
    QString EndLine;
    std::shared_ptr<HTTPHeaders> Extras;
    QString File; // absolute path of the target file, empty for none
    QString FormContentType;
    QString FormData;
    bool HeaderReceived = false;
    qint64 httpStatus = 0;
    bool IsChunked = false;
    QString LF;
    qint64 Mode = 0;
    qint64 Numredirects = 0;
    QString OriginalURL;
    QString PageDate;
    QString Pass;
    QString Path;
    bool RememberSettings = false;
    double ResumeSize = 0;
    bool SendFormAfter = false;
    QString ServerAddress;
    QString ServerPath;
    qint64 ServerPort = 0;
    double Size = 0;
    qint64 TimeOutPeriod = 0;
    QString Type;
    QString User;
    bool ViaGrab = false;

    // The socket's TLS switch: used for a URL without a scheme.
    bool Secure = false;
    // Ask HTTPModule::SiteRobots() before each request (crawl requests only).
    bool UseSiteRobots = false;
    // Certificates trusted besides the system's (a private CA, tests); when
    // empty, those of the settings' extra CA file (Http::trustedCaFile()).
    QList<QSslCertificate> ExtraCaCertificates;

    // Events that answer; unset means the default answer (none / false).
    std::function<std::shared_ptr<CookieList>(const QString &domain, const QString &path)> AddCookies;
    std::function<bool(const QString &location)> HandleRedirection;
    std::function<bool(QString &user, QString &pass)> NeedAuthorization;
    std::function<bool(const QString &url)> RobotsDisallow;

    TimeoutBHTTP *tout() const { return m_tout; }

    // Starting a request.
    virtual void Get(const QString &url, qint64 seconds);
    virtual void GetHeaders(const QString &url, qint64 seconds);
    // file: a path; an empty path raises NilObjectException.
    virtual void Download(const QString &url, const QString &file);
    virtual void Grab(const QString &url, const QString &file);
    virtual void Resume(const QString &url, const QString &file);
    virtual void Redirect(const QString &url);
    virtual void Authorize(const QString &user, const QString &pass);

    // Ending a request and settings.
    virtual void Cancel();
    virtual void Stop();
    virtual void SetClient(const QString &name, double version);

    // Steps of a request.
    virtual bool ParseURL(const QString &url);
    virtual void Init();
    virtual void SendRequest();
    virtual void mTimeOut();
    // The request bytes SendRequest writes (without moving the form into the path).
    QByteArray RequestText() const;

    // Receiving side.
    virtual void ParseHeader(const QString &block);
    virtual QByteArray ParseChunked(const QByteArray &body) const;
    virtual void AddToFile(const QByteArray &data);
    virtual void WriteToFile(bool last);
    virtual void FinishFile();
    virtual double FileSize() const;

    // Encoders.
    virtual QString Base64(const QString &text) const;
    virtual QString URLEncode(const QString &text, bool keepEscapes, bool keepReserved) const;

    // Forms.
    virtual QString FormEncode(const QString &text);
    // names and values hold their pairs from index 1; index 0 is not read.
    virtual void SetForm(const QStringList &names, const QStringList &values, bool sendAfter);
    virtual void SetFormDirectly(const QString &contentType, const QString &formData, bool sendAfter);
    virtual void ClearForm();

Q_SIGNALS:
    void BadRedirection(const QString &location);
    void Cancelled();
    void CookieReceived(const std::shared_ptr<HTTPCookie> &cookie, bool expired);
    void DataProgress(double received, double total, double piece);
    void FileReceived(const QString &type, const QString &file, bool viaGrab);
    void FileUpdated(const QString &file, bool last);
    void GotHeaders(qint64 status, const HTTPHeaders &headers, bool informational, bool headOnly);
    void OperationError(const QString &message, bool flag);
    void PageReceived(const QString &type, const QByteArray &content, bool viaGrab);
    void ProgressChange(const QString &status);
    void ProtocolError(qint64 status, const HTTPHeaders &headers);
    void SockConnected();
    void TCPError(qint64 code);
    void TimedOut();

private:
    enum class Start { Get, GetHeaders, Download, Grab, Resume, Redirect, Authorize };
    void startRequest(Start kind, const QString &url, const QString &file = {});
    void connectSocket();
    void dropSocket();
    void releaseWatchdog();
    void touchWatchdog();
    void onConnected();
    void onDataAvailable();
    void onSocketError(int code);
    bool readHeaderBlock();
    void decodeChunkedInto(const QByteArray &data, QByteArray &out);
    bool stillCurrent(quint64 generation) const { return generation == m_generation; }
    bool redirectLimitReached();
    // The file the body is written to: the target for Resume, else a
    // temporary file beside it, made at the first write.
    QString writePath();
    bool commitFile();
    void discardPartialFile();

    QSslSocket *m_socket = nullptr;
    TimeoutBHTTP *m_tout = nullptr;
    QByteArray m_in; // received bytes not yet taken by the header reader
    bool m_requestSecure = false;
    QString m_connectHost;
    quint16 m_connectPort = 0;
    quint64 m_generation = 0; // changes whenever a request starts or its socket is dropped
    int m_lastStatus = 0;
    QString m_partialFile; // temporary file of a Download or Grab, empty before the first write
    bool m_appendToTarget = false; // Resume writes into File itself

    // State of the incremental chunk decoder used in file mode.
    enum class ChunkState { Size, Data, DataEnd, Trailer, Done };
    ChunkState m_chunkState = ChunkState::Size;
    qint64 m_chunkLeft = 0;
    QByteArray m_chunkLine;
};
