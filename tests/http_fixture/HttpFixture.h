#pragma once

// A scriptable loopback HTTP(S) server for tests. Routes map a request target
// to a canned reply that may be delayed, stall, come chunked or close-delimited,
// redirect, or be raw bytes; every request is recorded byte for byte. TLS uses
// certificates made for the run with the openssl command-line tool.

#include <functional>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>

namespace HttpFixture
{
using Fields = QList<QPair<QByteArray, QByteArray>>;

struct Reply {
    enum class Framing {
        Length, // Content-Length, connection kept unless the client asks to close
        Chunked, // Transfer-Encoding: chunked, chunks of chunkSize bytes
        Close, // no length: the body ends when the server closes
    };
    int status = 200;
    QByteArray reason; // empty: a standard phrase
    Fields headers; // sent after the status line, before the framing field
    QByteArray body;
    Framing framing = Framing::Length;
    int chunkSize = 0; // 0: the whole body in one chunk
    int delayMs = 0; // wait this long before answering
    bool stall = false; // read the request and never answer
    qsizetype stallAfter = -1; // send only this many bytes of the reply, then go silent
    bool closeOnly = false; // close the connection without a byte
    int dripMs = 0; // > 0: the header at once, then the rest one byte at a time this far apart, then close
    QByteArray raw; // when set: sent verbatim instead of a built reply, then closed

    static Reply text(const QByteArray &body, const QByteArray &type = QByteArrayLiteral("text/html"));
    static Reply redirect(int status, const QByteArray &location);
    static Reply rawBytes(const QByteArray &bytes);
    // The whole reply as it goes on the wire (not for raw, stall or closeOnly).
    QByteArray serialize(bool headOnly) const;
};

struct Received {
    QByteArray raw; // the request exactly as received, body included
    QByteArray method;
    QByteArray target;
    Fields headers;
    QByteArray body;
    int connection = 0; // which connection carried it: 1 for the first the server accepted
    QByteArray header(QByteArrayView name) const;
};

class Server final : public QTcpServer
{
    Q_OBJECT
public:
    explicit Server(QObject *parent = nullptr);
    ~Server() override;

    // Listens on 127.0.0.1 on a port the system picks.
    bool listenPlain();
    bool listenTls(const QString &certificateFile, const QString &keyFile);
    bool isTls() const { return !m_certificateFile.isEmpty(); }

    // "http(s)://127.0.0.1:<port>" followed by path.
    QString url(const QString &path = QStringLiteral("/")) const;
    quint16 port() const { return serverPort(); }

    // Replies by request target (path and query, as sent). Unknown targets get 404.
    void route(const QByteArray &target, const Reply &reply);
    // Decides every reply itself; routes are then ignored.
    void setHandler(std::function<Reply(const Received &)> handler);

    const QList<Received> &requests() const { return m_requests; }
    // Connections accepted so far, and whether one of them is still open
    // (the client has not closed it).
    int connectionCount() const { return m_connections; }
    bool isOpen(int connection) const { return m_open.contains(connection); }
    void clearRequests() { m_requests.clear(); }
    // While held, requests are read and recorded but not answered; release
    // answers them, each after its own delay. For requests that must all be
    // in flight at once.
    void holdReplies();
    void releaseReplies();

Q_SIGNALS:
    void requestReceived(const HttpFixture::Received &request);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    class Connection;
    friend class Connection;
    Reply replyFor(const Received &request) const;
    void record(const Received &request);
    bool held() const { return m_held; }

    QHash<QByteArray, Reply> m_routes;
    std::function<Reply(const Received &)> m_handler;
    QList<Received> m_requests;
    QString m_certificateFile;
    QString m_keyFile;
    int m_connections = 0;
    QHash<int, Connection *> m_open;
    bool m_held = false;
};

struct Certificates {
    bool ok = false;
    QString error;
    QString caFile; // the CA certificate (PEM) a client must trust
    QString certificateFile; // the server certificate, signed by the CA
    QString keyFile; // its private key
};

// Makes a CA and a server certificate signed by it in folder, for the given
// subject alternative names (openssl syntax).
Certificates makeCertificates(const QString &folder,
    const QStringList &altNames = {QStringLiteral("IP:127.0.0.1"), QStringLiteral("DNS:localhost")});
} // namespace HttpFixture
