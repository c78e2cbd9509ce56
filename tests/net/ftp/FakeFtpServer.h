#pragma once

// A scripted FTP server for the faults a real server will not produce. It
// answers the common commands itself (a logged-in user in "/home"), lets a
// test replace the answer to any verb, and records the exact transcript:
// "C: " lines as received, "S: " lines as sent. It takes any number of
// control connections (sessions), each with its own directory and data
// connection; replies go to the session whose line came last, or whose data
// connection is in hand.

#include <functional>
#include <memory>

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

class FakeFtpServer final : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(FakeFtpServer &server, const QString &argument)>;

    explicit FakeFtpServer(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost));
    ~FakeFtpServer() override;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // Lines sent when a client connects; empty for a server that stays silent.
    QStringList greeting {QStringLiteral("220 fake ready")};
    // The directory of the session in hand (a new session starts in "/home").
    QString cwd = QStringLiteral("/home");
    // Remote files by absolute path, for RETR, SIZE and STOR.
    QHash<QString, QByteArray> files;
    // What LIST sends on the data connection, by directory; `listing` elsewhere.
    QHash<QString, QByteArray> listings;
    QByteArray listing;
    // The host part of 227 replies (PASV; EPSV names no host).
    QString passiveHost = QStringLiteral("127,0,0,1");

    void on(const QString &verb, Handler handler) { m_handlers.insert(verb.toUpper(), std::move(handler)); }
    // Back to the server's own answer to the verb.
    void off(const QString &verb) { m_handlers.remove(verb.toUpper()); }
    QStringList transcript() const;
    // The client's lines only, without the "C: " prefix, of every session in
    // the order they came, or of one session (counted from 0).
    QStringList commands() const;
    QStringList commandsOf(int session) const;
    int sessions() const { return int(m_sessions.size()); }

    // Tools for handlers.
    void reply(const QString &text);
    // A reply for the session in hand, to be sent later, when another session
    // may be in hand.
    std::function<void(const QString &)> replyLater();
    void replyRaw(const QByteArray &bytes);
    // Runs `action` with the data connection as soon as the client has made it.
    void withData(std::function<void(QTcpSocket *data)> action);
    // Writes the data, closes the data connection and then sends finalReply.
    void sendDataAndClose(const QByteArray &bytes, const QString &finalReply = QString());
    void closeControl();
    QString absolute(const QString &path) const;
    // Ends the data connection with a reset (SO_LINGER 0) instead of a close.
    static void resetConnection(QTcpSocket *socket);

private:
    struct Session {
        int number = 0;
        QPointer<QTcpSocket> client;
        QByteArray input;
        QString cwd;
        std::unique_ptr<QTcpServer> dataServer;
        QPointer<QTcpSocket> data;
        QByteArray upload;
        std::function<void(QTcpSocket *)> pendingData;
        // Active mode: where PORT or EPRT asked the data to go.
        QHostAddress activeAddress;
        quint16 activePort = 0;
    };
    struct Line {
        int session;
        QString text;
    };

    void onConnection();
    void onLine(Session *session);
    void enter(Session *session);
    void handle(const QString &verb, const QString &argument);
    void openPassive(bool extended);
    void acceptData(Session *session);
    void adoptData(Session *session, QTcpSocket *socket);
    void connectActive();
    void runPendingData();

    QTcpServer m_server;
    std::vector<std::unique_ptr<Session>> m_sessions;
    Session *m_current = nullptr;
    QHash<QString, Handler> m_handlers;
    QList<Line> m_transcript;
};
