/*
 * Runs one HTTP request at a time over a Qt socket, plain or TLS, driven by the event loop. A
 * public call goes through startRequest, which parses the URL, resets the state in Init and
 * connects; onConnected then writes the request, and arriving bytes go to onDataAvailable. Opening
 * or dropping a socket raises m_generation, and socket handlers carry the number they were made
 * with, so a late signal from an earlier attempt is ignored. Code that calls out in mid-work
 * checks that number again, since a handler may have cancelled or started another request.
 */
#include "BasicHTTP.h"

#include <QFile>
#include <QFileInfo>
#include <QSslConfiguration>
#include <QSslSocket>

#include "core/NumberText.h"
#include "platform/RuntimeException.h"
#include "net/http/CookieList.h"
#include "net/http/HTTPModule.h"
#include "net/http/TimeoutBHTTP.h"
#include "platform/http/HttpError.h"
#include "platform/http/HttpRequest.h"

namespace
{
constexpr qint64 kDefaultBufferSize = 32768;

// Socket failures in the program's one table of socket error codes.
Http::Error errorOf(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::ProxyConnectionRefusedError:
        return Http::Error::ConnectFailed;
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::ProxyNotFoundError:
        return Http::Error::ResolveFailed;
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return Http::Error::Timeout;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return Http::Error::TlsFailed;
    case QAbstractSocket::SocketResourceError:
        return Http::Error::Internal;
    case QAbstractSocket::UnsupportedSocketOperationError:
    case QAbstractSocket::SocketAddressNotAvailableError:
        return Http::Error::InvalidUrl;
    default:
        // The peer closed, the connection was reset, and everything else.
        return Http::Error::ConnectionLost;
    }
}

// startRequest uses this to forget such a method, so that a Get after a GetHeaders does not go out
// as HEAD again.
bool isHeadOnly(const QString &command)
{
    return command.compare(u"HEAD", Qt::CaseInsensitive) == 0 || command.compare(u"OPTIONS", Qt::CaseInsensitive) == 0;
}
} // namespace

BasicHTTP::BasicHTTP(QObject *parent) : QObject(parent) { }

BasicHTTP::~BasicHTTP()
{
    releaseWatchdog();
    dropSocket();
    discardPartialFile();
}

void BasicHTTP::Get(const QString &url, qint64 seconds)
{
    Numredirects = 0;
    TimeOutPeriod = seconds;
    startRequest(Start::Get, url);
}

void BasicHTTP::GetHeaders(const QString &url, qint64 seconds)
{
    Numredirects = 0;
    TimeOutPeriod = seconds;
    startRequest(Start::GetHeaders, url);
}

void BasicHTTP::Download(const QString &url, const QString &file)
{
    if (file.isEmpty())
        throw NilObjectException(QStringLiteral("BasicHTTP.Download: no file"));
    startRequest(Start::Download, url, file);
}

void BasicHTTP::Grab(const QString &url, const QString &file)
{
    if (file.isEmpty())
        throw NilObjectException(QStringLiteral("BasicHTTP.Grab: no file"));
    startRequest(Start::Grab, url, file);
}

void BasicHTTP::Resume(const QString &url, const QString &file)
{
    if (file.isEmpty())
        throw NilObjectException(QStringLiteral("BasicHTTP.Resume: no file"));
    startRequest(Start::Resume, url, file);
}

void BasicHTTP::Redirect(const QString &url)
{
    startRequest(Start::Redirect, url);
}

// Repeats the last parsed URL with credentials. ParseURL clears User and Pass, so they are set
// only after it. RememberSettings makes Init keep Mode, File and ResumeSize, so a download that
// needed a login goes on as the same download.
void BasicHTTP::Authorize(const QString &user, const QString &pass)
{
    if (Connected)
        Cancel();
    if (!ParseURL(OriginalURL))
        return;
    RememberSettings = true;
    Init();
    User = user;
    Pass = pass;
    Q_EMIT ProgressChange(QStringLiteral("Looking Up Host..."));
    connectSocket();
}

// The redirect numbered kMaxRedirects still runs and the next one is refused. Cancel comes before
// the signals, so a handler finds the old attempt already closed.
bool BasicHTTP::redirectLimitReached()
{
    ++Numredirects;
    if (Numredirects <= kMaxRedirects)
        return false;
    Cancel();
    Q_EMIT OperationError(QStringLiteral("Too many redirects!"), true);
    Q_EMIT Cancelled();
    return true;
}

void BasicHTTP::startRequest(Start kind, const QString &url, const QString &file)
{
    if (kind == Start::Redirect && redirectLimitReached())
        return;
    if (kind != Start::Redirect) {
        // Each new request states its own method and range.
        if (isHeadOnly(Command))
            Command.clear();
        // A Range left by an earlier Resume would make this request fetch only part of its target.
        // Resume sets or removes its own further down.
        if (Extras && kind != Start::Resume)
            Extras->Remove(QStringLiteral("Range"));
    }
    // On failure the running socket is still untouched, because only the steps below drop it.
    if (!ParseURL(url))
        return;
    // The redirect keeps the method, Mode and File of the request it continues, so a redirected
    // Download still ends in its file.
    if (kind == Start::Redirect) {
        dropSocket();
        RememberSettings = true;
    }
    // Must run before the switch: without RememberSettings it clears Mode, File and ResumeSize,
    // which the cases then fill in.
    Init();
    switch (kind) {
    case Start::GetHeaders:
        Command = QStringLiteral("HEAD");
        break;
    case Start::Download:
    case Start::Grab:
        // The old file stays until the new one is complete.
        File = file;
        m_appendToTarget = false;
        Mode = kind == Start::Download ? 1 : 2;
        break;
    case Start::Resume: {
        File = file;
        m_appendToTarget = true;
        const QFileInfo info(file);
        // Offsets count from zero, so with 1000 bytes on disk the request says "bytes=1000-",
        // which starts at the first missing byte. A missing or empty file asks for the whole
        // resource, without a Range.
        if (info.exists() && info.size() > 0) {
            ResumeSize = double(info.size());
            Extras->Remove(QStringLiteral("Range"));
            Extras->Add(QStringLiteral("Range"), u"bytes=" + QString::number(info.size()) + u'-');
        } else if (Extras) {
            Extras->Remove(QStringLiteral("Range"));
        }
        Mode = 1;
        break;
    }
    default:
        break;
    }
    Q_EMIT ProgressChange(QStringLiteral("Looking Up Host..."));
    connectSocket();
}

// Splits the URL into credentials, host, port and path, and derives the cookie scope from them. It
// changes the members as it goes, so a rejected URL has already replaced the previous address
// fields.
bool BasicHTTP::ParseURL(const QString &url)
{
    QString u = url.trimmed();
    // Credentials last for one URL: without this, a redirect would send User and Pass on to
    // whatever server it names.
    User.clear();
    Pass.clear();

    // A URL without a scheme follows the Secure setting; http and https override it for this
    // request only.
    m_requestSecure = Secure;
    if (u.startsWith(u"http://", Qt::CaseInsensitive)) {
        u = u.mid(7);
        m_requestSecure = false;
    } else if (u.startsWith(u"https://", Qt::CaseInsensitive)) {
        u = u.mid(8);
        m_requestSecure = true;
    } else if (u.startsWith(u"ftp://", Qt::CaseInsensitive)) {
        u = u.mid(6);
    }

    // The host part ends at the first "/", "?" or "#"; a "@" after it is path or query.
    qsizetype authorityEnd = u.size();
    for (const QChar c : {u'/', u'?', u'#'}) {
        const qsizetype at = u.indexOf(c);
        if (at >= 0 && at < authorityEnd)
            authorityEnd = at;
    }
    const qsizetype atSign = u.left(authorityEnd).indexOf(u'@');
    if (atSign >= 0) {
        const QString userInfo = u.left(atSign);
        const qsizetype colon = userInfo.indexOf(u':');
        if (colon >= 0) {
            User = userInfo.left(colon);
            Pass = userInfo.mid(colon + 1);
            u = u.mid(atSign + 1);
            authorityEnd -= atSign + 1;
        }
    }

    const QString host = u.left(authorityEnd);
    const qsizetype colon = host.indexOf(u':');
    if (colon >= 0) {
        ServerAddress = host.left(colon);
        ServerPort = NumberText::leadingInteger(host.mid(colon + 1));
    } else {
        ServerAddress = host;
        ServerPort = m_requestSecure ? 443 : 80;
    }

    QString path = u.mid(authorityEnd);
    const qsizetype hash = path.indexOf(u'#');
    if (hash >= 0)
        path.truncate(hash); // a fragment never goes to the server
    // A query may follow the host directly: "h.io?q=1" gives the path "/?q=1".
    if (!path.startsWith(u'/'))
        path.prepend(u'/');
    ServerPath = URLEncode(path, true, true);

    // A host name without a dot, such as a bare machine name, is refused. The port range also
    // guarantees that the cast to quint16 below loses nothing.
    if (!ServerAddress.contains(u'.') || ServerPort < 1 || ServerPort > 65535) {
        Q_EMIT OperationError(QStringLiteral("Bad URL!"), true);
        Q_EMIT Cancelled();
        return false;
    }

    if (UseSiteRobots) {
        const auto rules = HTTPModule::SiteRobots();
        if (rules && rules->Disallow(ServerPath))
            return RobotsDisallow ? RobotsDisallow(url) : false;
    }

    OriginalURL = url.trimmed();

    if (ServerAddress.startsWith(u"www.", Qt::CaseInsensitive))
        CookieDomain = ServerAddress.mid(3);
    else if (HTTPModule::IsIP(ServerAddress))
        CookieDomain = ServerAddress;
    else
        CookieDomain = u'.' + ServerAddress;

    // Reduces the path to its directory when the last part looks like a file name: "/a/b.html"
    // becomes "/a/", while "/a/b/" becomes "/a/b" and "/" becomes empty.
    CookiePath = ServerPath;
    if (CookiePath.endsWith(u'/'))
        CookiePath.chop(1);
    const qsizetype lastSlash = CookiePath.lastIndexOf(u'/');
    if (lastSlash >= 0 && CookiePath.mid(lastSlash + 1).contains(u'.'))
        CookiePath.truncate(lastSlash + 1);

    m_connectHost = ServerAddress;
    m_connectPort = quint16(ServerPort);
    // Path is what the request line sends. It is separate from ServerPath because SendRequest may
    // add form data to it, while the cookie lookup needs the path without that.
    Path = ServerPath;
    return true;
}

void BasicHTTP::Init()
{
    CR = QStringLiteral("\r");
    LF = QStringLiteral("\n");
    CRLF = QStringLiteral("\r\n");
    // A POST with no form data has no body to send, so it goes out as GET.
    if (Command.isEmpty())
        Command = QStringLiteral("GET");
    else if (FormData.isEmpty() && Command.compare(u"POST", Qt::CaseInsensitive) == 0)
        Command = QStringLiteral("GET");
    EndLine.clear();
    Buffer.clear();
    Type.clear();
    Size = 0;
    // RememberSettings holds for one call: it is read here and cleared below, so the next ordinary
    // request starts fresh.
    if (!RememberSettings) {
        discardPartialFile();
        Mode = 0;
        ResumeSize = 0;
        File.clear();
        if (!Extras)
            Extras = std::make_shared<HTTPHeaders>();
    }
    if (BufferSize == 0)
        BufferSize = kDefaultBufferSize;
    if (Client.isEmpty())
        Client = QStringLiteral("Zuvozovezo/1.0");
    RememberSettings = false;
    HeaderReceived = false;
    Connected = false;
    IsChunked = false;
    ViaGrab = false;
    m_in.clear();
    m_chunkState = ChunkState::Size;
    m_chunkLeft = 0;
    m_chunkLine.clear();
    if (TimeOutPeriod > 0) {
        releaseWatchdog();
        m_tout = new TimeoutBHTTP(this);
        m_tout->MySocket = this;
        // The cap of one day keeps the milliseconds within an int: 86400 seconds are 86,400,000
        // ms, while anything above 2,147,483 seconds would overflow.
        m_tout->start(int(qMin<qint64>(TimeOutPeriod, 24 * 3600) * 1000));
    }
}

QByteArray BasicHTTP::RequestText() const
{
    HTTPHeaders fields;
    fields.Add(QStringLiteral("User-Agent"), Client);
    // The port is named only when it is not the scheme's default: port 8080 gives "h.io:8080", and
    // 443 on a secure request gives "h.io".
    const bool defaultPort = ServerPort == (m_requestSecure ? 443 : 80);
    fields.Add(
        QStringLiteral("Host"), defaultPort ? ServerAddress : ServerAddress + u':' + QString::number(ServerPort));
    // Asking the server to close lets onSocketError take the close as the end of a body whose
    // length was not announced.
    fields.Add(QStringLiteral("Connection"), QStringLiteral("close"));
    if (AddCookies) {
        const std::shared_ptr<CookieList> cookies = AddCookies(CookieDomain, ServerPath);
        if (cookies && cookies->Count() > 0)
            fields.Add(QStringLiteral("Cookie"), cookies->Data());
    }
    // Content-Length counts bytes, not characters, so the form is encoded first: "é" is one
    // character but two bytes in UTF-8.
    const QByteArray form = FormData.toUtf8();
    if (!form.isEmpty()) {
        fields.Add(QStringLiteral("Content-Type"), FormContentType);
        fields.Add(QStringLiteral("Content-Length"), QString::number(form.size()));
    }
    if (!User.isEmpty() && !Pass.isEmpty())
        fields.Add(QStringLiteral("Authorization"), u"Basic " + Base64(User + u':' + Pass));
    QString head = Command + u' ' + Path + u" HTTP/1.1\r\n" + fields.Data();
    if (Extras)
        head += Extras->Data();
    // The empty line that ends the header. It relies on the field text before it ending with its
    // own line break.
    head += u"\r\n";
    // Field values are Latin-1 on the wire; the path is already percent-encoded.
    QByteArray out = head.toLatin1();
    out += form;
    return out;
}

void BasicHTTP::SendRequest()
{
    // Form data travels in the query unless SendFormAfter is set: "/s" with "a=1" becomes
    // "/s?a=1". Clearing FormData keeps RequestText from sending it a second time as a body.
    if (!FormData.isEmpty() && !SendFormAfter) {
        Path = Path + u'?' + FormData;
        FormData.clear();
    }
    const QByteArray request = RequestText();
    if (m_socket)
        m_socket->write(request);
}

void BasicHTTP::connectSocket()
{
    dropSocket();
    // Taken after dropSocket, which raises the number too, so the lambdas below hold the value
    // that belongs to this socket.
    const quint64 generation = ++m_generation;
    m_socket = new QSslSocket(this);
    QSslSocket *socket = m_socket;
    connect(socket, &QSslSocket::readyRead, this, [this, generation] {
        if (stillCurrent(generation))
            onDataAvailable();
    });
    connect(socket, &QSslSocket::errorOccurred, this, [this, generation, socket](QAbstractSocket::SocketError e) {
        if (!stillCurrent(generation))
            return;
        // A close by the peer: the framework's code for a dropped connection.
        const int code = e == QAbstractSocket::RemoteHostClosedError ? 102 : Http::socketErrorCode(errorOf(e));
        Q_UNUSED(socket);
        onSocketError(code);
    });
    if (m_requestSecure) {
        // The object's own certificates take precedence over the program-wide file. Either is
        // added to the default configuration, so the usual authorities stay accepted.
        const QList<QSslCertificate> extra = ExtraCaCertificates.isEmpty() && !Http::trustedCaFile().isEmpty()
            ? QSslCertificate::fromPath(Http::trustedCaFile())
            : ExtraCaCertificates;
        if (!extra.isEmpty()) {
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.addCaCertificates(extra);
            socket->setSslConfiguration(config);
        }
        // Waits for encrypted rather than connected, so the request is not written before the
        // handshake has succeeded.
        connect(socket, &QSslSocket::encrypted, this, [this, generation] {
            if (stillCurrent(generation))
                onConnected();
        });
        socket->connectToHostEncrypted(m_connectHost, m_connectPort);
    } else {
        connect(socket, &QSslSocket::connected, this, [this, generation] {
            if (stillCurrent(generation))
                onConnected();
        });
        socket->connectToHost(m_connectHost, m_connectPort);
    }
}

// The number rises even when there is no socket, which also stops callers that are waiting to
// check it. Signals are disconnected before abort, so closing does not report an error back here.
// Deletion is deferred because this may run inside one of the socket's own signals.
void BasicHTTP::dropSocket()
{
    ++m_generation;
    if (!m_socket)
        return;
    QSslSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void BasicHTTP::releaseWatchdog()
{
    if (!m_tout)
        return;
    m_tout->MySocket = nullptr;
    m_tout->stop();
    // It may be the timer whose signal is running now.
    m_tout->deleteLater();
    m_tout = nullptr;
}

// Restarts the full period, so the time-out measures silence since the last activity and not the
// length of the whole request.
void BasicHTTP::touchWatchdog()
{
    if (m_tout)
        m_tout->start();
}

void BasicHTTP::onConnected()
{
    Connected = true;
    touchWatchdog();
    // A handler may cancel here; SendRequest then finds no socket and writes nothing.
    Q_EMIT ProgressChange(QStringLiteral("Waiting For Reply..."));
    SendRequest();
    Q_EMIT SockConnected();
}

void BasicHTTP::onSocketError(int code)
{
    const quint64 generation = m_generation;
    // Bytes that came with the close are part of the answer.
    if (m_socket && m_socket->bytesAvailable() > 0) {
        onDataAvailable();
        if (!stillCurrent(generation))
            return;
    }
    Connected = false;
    // Size is 0 when no length was announced, so a close by the peer (102) after the header is a
    // normal end. A close before the header, or with a known Size, falls through to the failure
    // below.
    if (HeaderReceived && Size == 0 && code == 102) {
        // The end of a body whose length was not announced.
        dropSocket();
        releaseWatchdog();
        // dropSocket has just raised the number, so the one taken at the top would no longer
        // match; a new one is needed to notice a change made during WriteToFile.
        const quint64 closed = m_generation;
        if (Mode == 1 && !Buffer.isEmpty()) {
            WriteToFile(true);
            if (!stillCurrent(closed))
                return;
        }
        FinishFile();
        return;
    }
    if (Mode == 1 && HeaderReceived && !Buffer.isEmpty())
        WriteToFile(true);
    dropSocket();
    releaseWatchdog();
    discardPartialFile();
    Q_EMIT TCPError(code);
    Q_EMIT Cancelled();
}

// With no socket open there is nothing to end, but TimedOut is still emitted.
void BasicHTTP::mTimeOut()
{
    // The attempt ends here, so no late answer follows the time-out.
    const bool running = m_socket != nullptr;
    if (running) {
        if (Mode == 1 && HeaderReceived && !Buffer.isEmpty())
            WriteToFile(true);
        Cancel();
    }
    Q_EMIT TimedOut();
}

// Emits no signal itself; callers report the reason. OriginalURL is kept, which is why Authorize
// can cancel first and then parse it again.
void BasicHTTP::Cancel()
{
    if (m_socket)
        m_socket->readAll();
    dropSocket();
    releaseWatchdog();
    discardPartialFile();
    ServerAddress.clear();
    ServerPath.clear();
    ServerPort = 0;
    Connected = false;
}

void BasicHTTP::Stop()
{
    // Has to come before Cancel, which drops the connection and discards the partial file.
    if (Mode == 1 && HeaderReceived && !Buffer.isEmpty())
        WriteToFile(true);
    Cancel();
    Q_EMIT ProgressChange(QStringLiteral("Download Cancelled"));
}

// Spaces are removed, and with a version the name's own slashes go too, leaving one before the
// number: "My App/2" with 1.5 gives "MyApp2/1.5", and with 0 it gives "MyApp/2".
void BasicHTTP::SetClient(const QString &name, double version)
{
    Client = name;
    Client.remove(u' ');
    if (version > 0) {
        Client.remove(u'/');
        Client += u'/' + QString::number(version, 'f', 1);
    }
}
