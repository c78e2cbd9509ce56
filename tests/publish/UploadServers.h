#pragma once

// Loopback servers for the upload engine's tests besides vsftpd (see
// FtpTestServers.h): OpenSSH's sshd for SFTP (host key made for the run) and
// a fake FTP server whose data connection stalls.

#include <memory>

#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>

#include "FtpTestServers.h"
#include "TestSupport.h"

namespace UploadServers
{
class Sshd final
{
public:
    bool start(const QString &allowedUser);
    quint16 port() const { return m_server.port(); }
    // The host key's line for known_hosts ("[127.0.0.1]:port type base64").
    QString knownHostsLine() const;
    QString log() const { return m_server.output(); }

private:
    FtpTestServers::OpenDir m_dir;
    TestSupport::ServerProcess m_server;
};

// A fake FTP server on the event loop: logs anyone in and accepts STOR, then
// never reads the data connection, so an upload stalls once the socket
// buffers are full.
class StallingFtpServer final : public QObject
{
    Q_OBJECT
public:
    bool start();
    quint16 port() const { return m_control.serverPort(); }

private:
    void onControl();
    QTcpServer m_control;
    QTcpServer m_data;
    QList<QTcpSocket *> m_held;
};
} // namespace UploadServers
