#pragma once

// A fake FTP server for the upload engine's tests, besides vsftpd and sshd
// (FtpTestServers.h) and the scripted one (FakeFtpServer.h): it logs anyone
// in and accepts STOR, then reads the data connection at `bytesPerSecond`
// (0: never), so an upload stalls or trickles once the socket buffers are
// full.

#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace UploadServers
{
class SlowFtpServer final : public QObject
{
    Q_OBJECT
public:
    explicit SlowFtpServer(qint64 bytesPerSecond = 0) : m_bytesPerSecond(bytesPerSecond) { }
    bool start();
    quint16 port() const { return m_control.serverPort(); }

private:
    void onControl();
    qint64 m_bytesPerSecond = 0;
    QTcpServer m_control;
    QTcpServer m_data;
    QList<QTcpSocket *> m_held;
};
} // namespace UploadServers
