#pragma once

// A scripted FTP server for the faults a real server will not produce. It
// answers the common commands itself (a logged-in user in "/home"), lets a
// test replace the answer to any verb, and records the exact transcript:
// "C: " lines as received, "S: " lines as sent.

#include <functional>
#include <memory>

#include <QByteArray>
#include <QHash>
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
    bool isListening() const { return m_server.isListening(); }
    ~FakeFtpServer() override;

    quint16 port() const { return m_server.serverPort(); }
    // Lines sent when a client connects; empty for a server that stays silent.
    QStringList greeting {QStringLiteral("220 fake ready")};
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
    QStringList transcript() const { return m_transcript; }
    // The client's lines only, without the "C: " prefix.
    QStringList commands() const;

    // Tools for handlers.
    void reply(const QString &text);
    void replyRaw(const QByteArray &bytes);
    // Runs `action` with the data connection as soon as the client has made it.
    void withData(std::function<void(QTcpSocket *data)> action);
    // Writes the data, closes the data connection and then sends finalReply.
    void sendDataAndClose(const QByteArray &bytes, const QString &finalReply = QString());
    void closeControl();
    // Ends the data connection with a reset (SO_LINGER 0) instead of a close.
    static void resetConnection(QTcpSocket *socket);
    QString absolute(const QString &path) const;

private:
    void onConnection();
    void onLine();
    void handle(const QString &verb, const QString &argument);
    void openPassive(bool extended);
    void runPendingData();

    void connectActive();

    QTcpServer m_server;
    QTcpServer m_dataServer;
    // Active mode: where PORT or EPRT asked the data to go.
    QHostAddress m_activeAddress;
    quint16 m_activeTarget = 0;
    quint16 m_activePort = 0;
    QPointer<QTcpSocket> m_client;
    QPointer<QTcpSocket> m_data;
    QByteArray m_input;
    QByteArray m_upload;
    std::function<void(QTcpSocket *)> m_pendingData;
    QHash<QString, Handler> m_handlers;
    QStringList m_transcript;
};
