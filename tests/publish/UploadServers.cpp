/*
 * Plays just enough of an FTP server to get an upload going, then starves it. The control listener
 * gives each command line a canned reply, and the EPSV and PASV replies send the client to the
 * second listener, whose connections are left unread or drained by a timer. STOR gets its 150 but
 * no closing reply, so the client must end the transfer itself. All of it runs on the event loop
 * of the thread that called start().
 */
#include "UploadServers.h"

namespace UploadServers
{
bool SlowFtpServer::start()
{
    if (!m_control.listen(QHostAddress::LocalHost, 0) || !m_data.listen(QHostAddress::LocalHost, 0))
        return false;
    connect(&m_control, &QTcpServer::newConnection, this, &SlowFtpServer::onControl);
    connect(&m_data, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_data.nextPendingConnection()) {
            // Qt stops reading once this buffer is full, so the sender stalls; 0 would mean no
            // limit.
            s->setReadBufferSize(1);
            s->setParent(this);
            m_held.append(s);
            if (m_bytesPerSecond <= 0)
                continue;
            // A tenth of the rate, ten times a second.
            s->setReadBufferSize(qMax<qint64>(1, m_bytesPerSecond / 10));
            // A rate of 500 reads 50 bytes every 100 ms.
            auto *drip = new QTimer(s);
            connect(drip, &QTimer::timeout, s, [s, this] { s->read(qMax<qint64>(1, m_bytesPerSecond / 10)); });
            drip->start(100);
        }
    });
    return true;
}

void SlowFtpServer::onControl()
{
    while (QTcpSocket *socket = m_control.nextPendingConnection()) {
        socket->setParent(this);
        socket->write("220 slow server\r\n");
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine().trimmed();
                const QByteArray verb = line.split(' ').value(0).toUpper();
                // PASV sends the port as two bytes: 50000 becomes 195,80.
                const quint16 p = m_data.serverPort();
                if (verb == "USER")
                    socket->write("331 password please\r\n");
                else if (verb == "PASS")
                    socket->write("230 logged in\r\n");
                else if (verb == "PWD")
                    socket->write("257 \"/\"\r\n");
                else if (verb == "EPSV")
                    socket->write("229 Entering Extended Passive Mode (|||" + QByteArray::number(p) + "|)\r\n");
                else if (verb == "PASV")
                    socket->write("227 Entering Passive Mode (127,0,0,1," + QByteArray::number(p / 256) + ',' +
                        QByteArray::number(p % 256) + ")\r\n");
                else if (verb == "STOR")
                    socket->write("150 go ahead\r\n");
                else if (verb == "QUIT")
                    socket->write("221 bye\r\n");
                else
                    socket->write("200 ok\r\n");
            }
        });
    }
}
} // namespace UploadServers
