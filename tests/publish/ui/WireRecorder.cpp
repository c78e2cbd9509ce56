/*
 * Relays loopback connections to a given server port and keeps a copy of what the clients send.
 * Each accepted client gets its own outgoing socket, and signal handlers on the pair move data
 * both ways. Bytes from all clients go into one shared buffer, while the server's replies pass
 * through unrecorded.
 */
#include "WireRecorder.h"

WireRecorder::WireRecorder(quint16 serverPort) : m_serverPort(serverPort)
{
    // Port 0 lets the system pick a free port, which port() then reports.
    m_listener.listen(QHostAddress::LocalHost, 0);
    connect(&m_listener, &QTcpServer::newConnection, this, &WireRecorder::onConnection);
}

WireRecorder::~WireRecorder() = default;

void WireRecorder::onConnection()
{
    // One signal may stand for several waiting clients, so the queue is drained.
    while (QTcpSocket *client = m_listener.nextPendingConnection()) {
        ++m_connections;
        // As a child of the client, the server socket is deleted along with it by the deleteLater
        // below.
        auto *server = new QTcpSocket(client);
        // What the client says before the server is reached waits here.
        auto pending = std::make_shared<QByteArray>();
        connect(client, &QTcpSocket::readyRead, this, [this, client, server, pending] {
            const QByteArray bytes = client->readAll();
            m_sent += bytes;
            if (server->state() == QAbstractSocket::ConnectedState)
                server->write(bytes);
            else
                pending->append(bytes);
        });
        connect(server, &QTcpSocket::connected, this, [server, pending] {
            // Runs before any later direct write, since both handlers run on this object's thread,
            // so the bytes keep their order.
            server->write(*pending);
            pending->clear();
        });
        connect(server, &QTcpSocket::readyRead, client, [client, server] { client->write(server->readAll()); });
        connect(server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        connect(client, &QTcpSocket::disconnected, server, &QTcpSocket::disconnectFromHost);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        server->connectToHost(QHostAddress::LocalHost, m_serverPort);
    }
}
