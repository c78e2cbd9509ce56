#include "UploadServers.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>

namespace UploadServers
{
using FtpTestServers::run;
using FtpTestServers::writeFile;

bool Sshd::start(const QString &allowedUser)
{
    const QString dir = m_dir.path();
    const QString hostKey = dir + QStringLiteral("/hostkey");
    if (!run(QStringLiteral("ssh-keygen"),
            {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"), QString(),
                QStringLiteral("-f"), hostKey}))
        return false;
    // sshd will not start without its privilege separation folder.
    QDir().mkpath(QStringLiteral("/run/sshd"));
    const quint16 port = TestSupport::freePort();
    const QByteArray conf = "Port " + QByteArray::number(port) + "\nListenAddress 127.0.0.1\nHostKey " +
        QFile::encodeName(hostKey) + "\nPidFile " + QFile::encodeName(dir) + "/sshd.pid\n" +
        "UsePAM no\nPasswordAuthentication yes\nKbdInteractiveAuthentication no\nPubkeyAuthentication no\n"
        "AuthorizedKeysFile none\nStrictModes no\nAllowUsers " +
        allowedUser.toUtf8() + "\nSubsystem sftp internal-sftp\n";
    const QString confPath = dir + QStringLiteral("/sshd_config");
    if (!writeFile(confPath, conf))
        return false;
    return m_server.start(QStringLiteral("/usr/sbin/sshd"),
        {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), confPath}, port);
}

QString Sshd::knownHostsLine() const
{
    QFile pub(m_dir.path() + QStringLiteral("/hostkey.pub"));
    if (!pub.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> fields = pub.readAll().trimmed().split(' ');
    if (fields.size() < 2)
        return {};
    return QStringLiteral("[127.0.0.1]:") + QString::number(port()) + QLatin1Char(' ') +
        QString::fromLatin1(fields.at(0)) + QLatin1Char(' ') + QString::fromLatin1(fields.at(1));
}

bool StallingFtpServer::start()
{
    if (!m_control.listen(QHostAddress::LocalHost, 0) || !m_data.listen(QHostAddress::LocalHost, 0))
        return false;
    connect(&m_control, &QTcpServer::newConnection, this, &StallingFtpServer::onControl);
    connect(&m_data, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_data.nextPendingConnection()) {
            // Held open and never read.
            s->setReadBufferSize(1);
            s->setParent(this);
            m_held.append(s);
        }
    });
    return true;
}

void StallingFtpServer::onControl()
{
    while (QTcpSocket *socket = m_control.nextPendingConnection()) {
        socket->setParent(this);
        socket->write("220 stalling server\r\n");
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine().trimmed();
                const QByteArray verb = line.split(' ').value(0).toUpper();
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
