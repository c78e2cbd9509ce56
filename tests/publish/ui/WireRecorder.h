#pragma once

// A TCP relay on loopback that records what clients send before passing it
// on to a server: a test can then see, on the wire, which commands left the
// program in clear text (and that a password never did).

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class WireRecorder final : public QObject
{
    Q_OBJECT
public:
    explicit WireRecorder(quint16 serverPort);
    ~WireRecorder() override;

    quint16 port() const { return m_listener.serverPort(); }
    // Everything clients sent, all connections in order of arrival.
    QByteArray sent() const { return m_sent; }
    int connections() const { return m_connections; }

private:
    void onConnection();

    QTcpServer m_listener;
    quint16 m_serverPort;
    QByteArray m_sent;
    int m_connections = 0;
};
