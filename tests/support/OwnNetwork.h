#pragma once

// The publishing window's end-to-end tests need the ports it connects to,
// 21 and 22, which are neither free nor ours to take on a shared machine.
// The test program therefore runs in a network namespace of its own, with
// only its loopback up, where it relays those ports to servers of its own.
// That takes root; without it the tests skip and say why.

#include <QList>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace OwnNetwork
{
// Empty when the program runs in a network namespace of its own.
QString problem();
} // namespace OwnNetwork

// Listens on 127.0.0.1 at a fixed port and joins each connection to the
// target port, byte for byte both ways; what one side closes, the other does.
class PortRelay final : public QObject
{
    Q_OBJECT
public:
    bool listen(quint16 port, quint16 target);
    void setTarget(quint16 target) { m_target = target; }

private:
    void join();

    QTcpServer m_server;
    quint16 m_target = 0;
};
