#pragma once

// A real FTP server on loopback for the FTP client tests: vsftpd with a
// throw-away system account (see FtpTestServers.h) and, for explicit TLS, a
// certificate for "localhost". Where vsftpd cannot run (not root, no
// useradd), pyftpdlib serves the same cases; with neither, start() says why
// so the test can skip. VELMORA_FTP_SERVER=pyftpdlib picks pyftpdlib on
// purpose.

#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>

#include <memory>

#include "FtpTestServers.h"
#include "TestSupport.h"

class LoopbackFtpServer final
{
public:
    LoopbackFtpServer() = default;
    ~LoopbackFtpServer();
    LoopbackFtpServer(const LoopbackFtpServer &) = delete;
    LoopbackFtpServer &operator=(const LoopbackFtpServer &) = delete;

    // Starts the server; with tls, logins and data need TLS (PROT P).
    // Returns false with the reason in whyNot.
    bool start(bool tls, QString *whyNot);

    quint16 port() const { return m_vsftpd ? m_vsftpd->port() : m_port; }
    QString user() const { return m_user; }
    QString password() const { return m_password; }
    // The folder the account sees as its home ("/" or its home path remotely).
    QString root() const { return m_root; }
    // The remote path of root() once logged in.
    QString remoteRoot() const { return m_remoteRoot; }
    QList<QSslCertificate> certificates() const { return m_certificates; }
    // The server's own certificate (PEM), with TLS.
    QString serverCertificateFile() const { return m_vsftpd ? m_vsftpd->certificates().certFile : QString(); }
    QString kind() const { return m_kind; }
    QString log() const;

private:
    bool startVsftpd(bool tls, QString *whyNot);
    bool startPyftpdlib(bool tls, QString *whyNot);
    void stop();

    // The account outlives the server whose sessions run as it.
    std::unique_ptr<FtpTestServers::SystemAccount> m_account;
    std::unique_ptr<FtpTestServers::Vsftpd> m_vsftpd;
    FtpTestServers::ServerProcess m_python;
    quint16 m_port = 0;
    std::unique_ptr<QTemporaryDir> m_pythonDir;
    QString m_root;
    QString m_user;
    QString m_password;
    QString m_remoteRoot;
    QString m_kind;
    QList<QSslCertificate> m_certificates;
};
