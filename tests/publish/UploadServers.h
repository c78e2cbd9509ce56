#pragma once

// Loopback servers for the upload engine's tests: vsftpd (FTP, explicit TLS
// with a certificate made for the run, or anonymous uploads as the launching
// user), OpenSSH's sshd for SFTP (host key made for the run), a throw-away
// system account for password logins, and a fake FTP server whose data
// connection stalls.

#include <memory>

#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>

#include "TestSupport.h"

namespace UploadServers
{
// A folder under /tmp that other users may pass through (the server's
// session runs as the test account).
class OpenDir final
{
public:
    OpenDir();
    QString path() const { return m_dir.path(); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

// A system account with a password and a home folder of its own, made with
// useradd when the tests run as root and removed again with userdel.
class SystemAccount final
{
public:
    SystemAccount();
    ~SystemAccount();
    SystemAccount(const SystemAccount &) = delete;
    SystemAccount &operator=(const SystemAccount &) = delete;

    // Empty when the account exists, else why it could not be made.
    QString skipReason() const { return m_skipReason; }
    QString name() const { return m_name; }
    QString password() const { return m_password; }
    QString home() const; // owned by the account

private:
    OpenDir m_base;
    QString m_name;
    QString m_password;
    QString m_skipReason;
};

// A CA and a server certificate for "localhost" and 127.0.0.1, made with the openssl CLI.
struct Certificates {
    QString caFile;
    QString certFile;
    QString keyFile;
};
bool makeCertificates(const QString &dir, Certificates &out);

class Vsftpd final
{
public:
    enum class Mode {
        LocalUser, // password login of a system account
        LocalUserTls, // the same, TLS required for the login
        Anonymous, // uploads below root() as the launching user, no account needed
    };
    struct Options {
        Mode mode = Mode::LocalUser;
        int maxPerIp = 0; // 0: no limit
    };

    bool start(const Options &options);
    quint16 port() const { return m_server.port(); }
    // The anonymous upload folder (Mode::Anonymous).
    QString root() const;
    const Certificates &certificates() const { return m_certs; }
    QString log() const { return m_server.output(); }

private:
    OpenDir m_dir;
    Certificates m_certs;
    TestSupport::ServerProcess m_server;
};

class Sshd final
{
public:
    bool start(const QString &allowedUser);
    quint16 port() const { return m_server.port(); }
    // The host key's line for known_hosts ("[127.0.0.1]:port type base64").
    QString knownHostsLine() const;
    QString log() const { return m_server.output(); }

private:
    OpenDir m_dir;
    TestSupport::ServerProcess m_server;
};

// Runs a program to its end; true when it exits with 0.
bool run(const QString &program, const QStringList &arguments, const QByteArray &input = {});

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
