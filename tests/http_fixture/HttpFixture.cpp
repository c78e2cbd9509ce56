/*
 * Serves scripted HTTP replies on the loopback address and generates the certificates that TLS
 * runs need. An accepted socket gets a Connection, which buffers incoming bytes, cuts out complete
 * requests, has the server record each one, and then asks the server for a Reply from its handler
 * or routes. The reply goes out from a timer, so the event loop must run for anything to be
 * answered. While the server holds replies, a connection parks one request and leaves later ones
 * in its buffer until release. For TLS, makeCertificates must succeed first and its server
 * certificate and key paths go to listenTls.
 */
#include "HttpFixture.h"

#include <optional>
#include <utility>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

namespace HttpFixture
{
namespace
{
QByteArray standardReason(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Expects the head without its closing blank line. Lines are split at '\n' and trimmed, which also
// drops the '\r'. Only a first line with fewer than two words is refused; the protocol version is
// not checked.
bool parseRequestHead(const QByteArray &head, Received &request)
{
    const QList<QByteArray> lines = head.split('\n');
    if (lines.isEmpty())
        return false;
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    if (first.size() < 2)
        return false;
    request.method = first.at(0);
    request.target = first.at(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        // The first colon separates name from value, so "Host: a:80" gives "Host" and "a:80".
        // Lines without a colon, or starting with one, are skipped.
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return true;
}
} // namespace

Reply Reply::text(const QByteArray &body, const QByteArray &type)
{
    Reply r;
    r.body = body;
    r.headers.append({QByteArrayLiteral("Content-Type"), type});
    return r;
}

Reply Reply::redirect(int status, const QByteArray &location)
{
    Reply r;
    r.status = status;
    r.headers.append({QByteArrayLiteral("Location"), location});
    r.body = "moved";
    return r;
}

Reply Reply::rawBytes(const QByteArray &bytes)
{
    Reply r;
    r.raw = bytes;
    return r;
}

QByteArray Reply::serialize(bool headOnly) const
{
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(status) + ' ' + (reason.isEmpty() ? standardReason(status) : reason) + "\r\n";
    for (const auto &field : headers)
        out += field.first + ": " + field.second + "\r\n";
    switch (framing) {
    case Framing::Length:
        // A HEAD reply still announces the size of the body it leaves out.
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
        if (!headOnly)
            out += body;
        break;
    case Framing::Chunked: {
        out += "Transfer-Encoding: chunked\r\n\r\n";
        if (headOnly)
            break;
        // With chunkSize 4, a 10-byte body goes out in pieces of 4, 4 and 2 bytes. An empty body
        // skips the loop and sends just the terminating zero chunk.
        const qsizetype step = chunkSize > 0 ? chunkSize : qMax<qsizetype>(1, body.size());
        for (qsizetype at = 0; at < body.size(); at += step) {
            const QByteArray piece = body.mid(at, step);
            // Chunk sizes are hexadecimal on the wire: a 16-byte piece is announced as "10".
            out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        }
        out += "0\r\n\r\n";
        break;
    }
    case Framing::Close:
        out += "Connection: close\r\n\r\n";
        if (!headOnly)
            out += body;
        break;
    }
    return out;
}

QByteArray Received::header(QByteArrayView name) const
{
    // The first matching field wins when a name is repeated; a missing field gives an empty array.
    for (const auto &field : headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return field.second;
    }
    return {};
}

// One accepted connection: reads requests one after the other and answers each.
class Server::Connection final : public QObject
{
public:
    Connection(Server *server, QTcpSocket *socket, int serial)
        : QObject(server), m_server(server), m_socket(socket), m_serial(serial)
    {
        // Ownership runs from server to connection to socket, so deleting the connection also
        // deletes the socket.
        socket->setParent(this);
        m_server->m_open.insert(serial, this);
        connect(socket, &QTcpSocket::readyRead, this, &Connection::readSome);
        connect(socket, &QTcpSocket::disconnected, this, [this] {
            m_server->m_open.remove(m_serial);
            // Deletion is deferred because this runs inside a signal of the socket, which the
            // connection owns.
            deleteLater();
        });
    }

    // Answers the request that waited for the server's hold to end.
    void release()
    {
        if (m_waiting) {
            // The slot is emptied before answering, so a second release finds nothing to send.
            // m_busy stays set from the hold until send clears it, which keeps later requests
            // queued.
            const Received request = *std::exchange(m_waiting, std::nullopt);
            answer(request);
        }
    }

private:
    // Takes at most one request at a time: answer sets m_busy, or m_closing for a stalled reply,
    // and either ends the loop. Bytes that arrive meanwhile are still appended to m_buffer.
    void readSome()
    {
        m_buffer += m_socket->readAll();
        while (!m_busy && !m_closing) {
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            Received request;
            if (!parseRequestHead(m_buffer.left(end), request)) {
                m_socket->disconnectFromHost();
                return;
            }
            // A missing or unreadable length counts as 0, meaning no body. With the blank line
            // found at offset 40 and a length of 5, the request is complete at 40 + 4 + 5 = 49
            // bytes; until then the buffer is left untouched for the next readyRead.
            const qsizetype length = request.header("Content-Length").toLongLong();
            if (m_buffer.size() < end + 4 + length)
                return;
            request.raw = m_buffer.left(end + 4 + length);
            request.body = m_buffer.mid(end + 4, length);
            request.connection = m_serial;
            m_buffer.remove(0, request.raw.size());
            // Recording comes before the hold check, so a slot run directly by requestReceived can
            // call holdReplies and still catch this very request.
            m_server->record(request);
            if (m_server->held()) {
                m_busy = true;
                m_waiting = request;
                return;
            }
            answer(request);
        }
    }

    void answer(const Received &request)
    {
        const Reply reply = m_server->replyFor(request);
        if (reply.stall) {
            // The socket stays open but no further request is taken from it, so the client is left
            // waiting.
            m_closing = true;
            return;
        }
        m_busy = true;
        const bool wantsClose = request.header("Connection").compare("close", Qt::CaseInsensitive) == 0;
        const bool head = request.method == "HEAD";
        // Even a delay of 0 goes through the event loop, so send never runs inside readSome. The
        // reply is captured by value, and having this as context drops the timer if the connection
        // is deleted first.
        QTimer::singleShot(reply.delayMs, this, [this, reply, wantsClose, head] { send(reply, wantsClose, head); });
    }

    // The special modes are tested in a fixed order: closeOnly, raw, dripMs, stallAfter. The first
    // one set decides, and the later ones are ignored.
    void send(const Reply &reply, bool wantsClose, bool head)
    {
        m_busy = false;
        if (reply.closeOnly) {
            m_closing = true;
            m_socket->disconnectFromHost();
            return;
        }
        if (!reply.raw.isEmpty()) {
            m_closing = true;
            m_socket->write(reply.raw);
            // disconnectFromHost lets pending writes drain before it closes, so the bytes just
            // written are still delivered.
            m_socket->disconnectFromHost();
            return;
        }
        const QByteArray bytes = reply.serialize(head);
        if (reply.dripMs > 0) {
            drip(bytes, reply.dripMs);
            return;
        }
        if (reply.stallAfter >= 0) {
            m_closing = true;
            // The count starts at the status line, so a small value can cut the header itself. 0
            // sends nothing, and a value beyond the end sends the whole reply; either way the
            // socket stays open.
            m_socket->write(bytes.left(reply.stallAfter));
            return;
        }
        m_socket->write(bytes);
        if (wantsClose || reply.framing == Reply::Framing::Close) {
            m_closing = true;
            m_socket->disconnectFromHost();
            return;
        }
        // A pipelined request already in the buffer triggers no new readyRead, so reading has to
        // be resumed here.
        if (!m_buffer.isEmpty())
            QTimer::singleShot(0, this, [this] { readSome(); });
    }

    // A hostile server: the header at once, then one byte at a time.
    void drip(const QByteArray &bytes, int intervalMs)
    {
        m_closing = true;
        const qsizetype headerEnd = bytes.indexOf("\r\n\r\n");
        qsizetype at = headerEnd < 0 ? 0 : headerEnd + 4;
        m_socket->write(bytes.left(at));
        auto *timer = new QTimer(this);
        // The position lives in the mutable lambda between ticks. With a 3-byte body and an
        // interval of 10 ms, bytes leave at about 10, 20 and 30 ms and the close follows at 40. A
        // client that hangs up ends it early.
        connect(timer, &QTimer::timeout, this, [this, timer, bytes, at]() mutable {
            if (at >= bytes.size() || m_socket->state() != QAbstractSocket::ConnectedState) {
                timer->stop();
                m_socket->disconnectFromHost();
                return;
            }
            m_socket->write(bytes.mid(at++, 1));
        });
        timer->start(intervalMs);
    }

    Server *m_server;
    QTcpSocket *m_socket;
    const int m_serial;
    // Bytes received but not yet taken as a request.
    QByteArray m_buffer;
    std::optional<Received> m_waiting;
    // Set while a request is held or its reply is pending.
    bool m_busy = false;
    // Once set it is never cleared: this connection takes no more requests.
    bool m_closing = false;
};

Server::Server(QObject *parent) : QTcpServer(parent) { }

Server::~Server()
{
    close();
}

bool Server::listenPlain()
{
    // An empty certificate path is what makes isTls false, so this also switches a server back
    // from TLS.
    m_certificateFile.clear();
    m_keyFile.clear();
    return listen(QHostAddress::LocalHost, 0);
}

bool Server::listenTls(const QString &certificateFile, const QString &keyFile)
{
    m_certificateFile = certificateFile;
    m_keyFile = keyFile;
    return listen(QHostAddress::LocalHost, 0);
}

// Needs a listening server for a real port. The path is appended as is and should begin with a
// slash.
QString Server::url(const QString &path) const
{
    return (isTls() ? QStringLiteral("https://127.0.0.1:") : QStringLiteral("http://127.0.0.1:")) +
        QString::number(serverPort()) + path;
}

void Server::route(const QByteArray &target, const Reply &reply)
{
    // Routing the same target again replaces its earlier reply.
    m_routes.insert(target, reply);
}

void Server::setHandler(std::function<Reply(const Received &)> handler)
{
    m_handler = std::move(handler);
}

Reply Server::replyFor(const Received &request) const
{
    // An empty handler falls through to the routes, so setting one restores them.
    if (m_handler)
        return m_handler(request);
    const auto it = m_routes.constFind(request.target);
    if (it != m_routes.constEnd())
        return *it;
    Reply notFound = Reply::text("not found", "text/plain");
    notFound.status = 404;
    return notFound;
}

void Server::holdReplies()
{
    m_held = true;
}

void Server::releaseReplies()
{
    m_held = false;
    // Iterates over a copy, so a connection leaving m_open during the loop does not disturb it.
    // The hash has no order, so replies need not follow the order of arrival.
    const QList<Connection *> open = m_open.values();
    for (Connection *connection : open)
        connection->release();
}

void Server::record(const Received &request)
{
    // Stored before the signal, so slots already find the request in requests().
    m_requests.append(request);
    Q_EMIT requestReceived(request);
}

void Server::incomingConnection(qintptr descriptor)
{
    // Counted before the socket is set up, so a TLS socket that fails to take its descriptor still
    // uses up a number.
    ++m_connections;
    if (!isTls()) {
        auto *socket = new QTcpSocket;
        socket->setSocketDescriptor(descriptor);
        new Connection(this, socket, m_connections);
        return;
    }
    auto *socket = new QSslSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    // value(0) gives a null certificate when the file holds none, instead of indexing an empty
    // list.
    socket->setLocalCertificate(QSslCertificate::fromPath(m_certificateFile).value(0));
    QFile key(m_keyFile);
    // The key type must match the elliptic-curve key that makeCertificates produces.
    if (key.open(QIODevice::ReadOnly))
        socket->setPrivateKey(QSslKey(&key, QSsl::Ec));
    // Created before the handshake starts, so its readyRead handler is in place when the first
    // decrypted bytes arrive.
    new Connection(this, socket, m_connections);
    socket->startServerEncryption();
}

// Runs openssl three times, each step using files left by the ones before. The first failure
// returns with ok false, the reason in error and the paths empty.
Certificates makeCertificates(const QString &folder, const QStringList &altNames)
{
    Certificates out;
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) {
        out.error = QStringLiteral("openssl is not installed: install the Debian package openssl "
                                   "(./scripts/install-deps.sh installs every package the tests need)");
        return out;
    }
    QDir().mkpath(folder);
    const QDir dir(folder);
    const auto run = [&](const QStringList &arguments) {
        QProcess openssl;
        openssl.setWorkingDirectory(folder);
        // Merged so that readAll also picks up stderr, where openssl reports its errors.
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"), arguments);
        if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit ||
            openssl.exitCode() != 0) {
            out.error = QString::fromLocal8Bit(openssl.readAll());
            if (out.error.isEmpty())
                out.error = openssl.errorString();
            return false;
        }
        return true;
    };
    // -nodes leaves the keys unencrypted, so openssl asks for no passphrase and the server can
    // load its key without one.
    const QStringList ecKey {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    {
        // The inner block closes the file, flushing it to disk before openssl reads it.
        QFile ext(dir.filePath(QStringLiteral("server.ext")));
        if (!ext.open(QIODevice::WriteOnly)) {
            out.error = ext.errorString();
            return out;
        }
        ext.write("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
                  "extendedKeyUsage=serverAuth\nsubjectAltName=" +
            altNames.join(u',').toLatin1() + '\n');
    }
    // Self-signed CA, valid for two days, with its private key beside it for the signing step.
    if (!run(QStringList {QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
            QStringList {QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                QStringLiteral("/CN=Velmora Test CA"), QStringLiteral("-addext"),
                QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}))
        return out;
    if (!run(QStringList {QStringLiteral("req")} + ecKey +
            QStringList {QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=Velmora Test Server")}))
        return out;
    // The extensions come from server.ext, since the signing request carries no alternative names
    // for clients to match against the host.
    if (!run(QStringList {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
            QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"),
            QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
            QStringLiteral("server.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
            QStringLiteral("server.ext")}))
        return out;
    out.caFile = dir.filePath(QStringLiteral("ca.pem"));
    out.certificateFile = dir.filePath(QStringLiteral("server.pem"));
    out.keyFile = dir.filePath(QStringLiteral("server.key"));
    out.ok = true;
    return out;
}
} // namespace HttpFixture
