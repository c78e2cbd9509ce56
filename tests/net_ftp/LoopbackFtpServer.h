#pragma once

// A real FTP server on loopback for the tests: vsftpd with a configuration
// written for the run, a throw-away system account (made with useradd when
// the tests run as root, removed afterwards) and, for explicit TLS, a
// certificate for "localhost" made with the openssl tool. Where vsftpd cannot
// run (not root, no useradd), pyftpdlib serves the same cases; with neither,
// start() says why so the test can skip. VELMORA_FTP_SERVER=pyftpdlib picks
// pyftpdlib on purpose.

#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>

#include <memory>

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

    quint16 port() const { return m_process.port(); }
    QString user() const { return m_user; }
    QString password() const { return m_password; }
    // The folder the account sees as its home ("/" or its home path remotely).
    QString root() const { return m_root ? m_root->path() : QString(); }
    // The remote path of root() once logged in.
    QString remoteRoot() const { return m_remoteRoot; }
    QList<QSslCertificate> certificates() const { return m_certificates; }
    QString kind() const { return m_kind; }
    QString log() const;

private:
    bool makeCertificate(QString *whyNot);
    bool startVsftpd(bool tls, QString *whyNot);
    bool startPyftpdlib(bool tls, QString *whyNot);
    void removeAccount();

    TestSupport::ServerProcess m_process;
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_user;
    QString m_password;
    QString m_remoteRoot;
    QString m_kind;
    bool m_accountMade = false;
    QList<QSslCertificate> m_certificates;
};
