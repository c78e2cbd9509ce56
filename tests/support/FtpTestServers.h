#pragma once

// FTP servers on loopback for the tests and benchmarks: vsftpd with a
// configuration written for the run, a throw-away system account for its
// password logins (made with useradd when running as root, removed with
// userdel), and a CA with a server certificate for "localhost" made with the
// openssl tool.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "TestSupport.h"

namespace FtpTestServers
{
// Runs a program to its end; true when it exits with 0. The program's
// output (stdout and stderr together) goes to output when given.
bool run(const QString &program, const QStringList &arguments, const QByteArray &input = {}, QString *output = nullptr);

bool writeFile(const QString &path, const QByteArray &content);

// Lower-case letters and digits, from the system's random source.
QString randomText(int length);

// A folder under /tmp that other users may pass through (a server's session
// may run as the test account).
class OpenDir final
{
public:
    OpenDir();
    QString path() const { return m_dir.path(); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

// A system account with a random name and password and a home folder of its
// own, made when the tests run as root and removed again when this goes.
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

// A CA and a server certificate for "localhost" (the name only, so that a
// client that connects to 127.0.0.1 sees a name that does not match).
struct Certificates {
    QString caFile;
    QString certFile;
    QString keyFile;
};
bool makeCertificates(const QString &dir, Certificates &out, QString *whyNot = nullptr);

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
        // Passive data connections on this many ports from a free one; 0 leaves them to vsftpd.
        int passivePorts = 0;
        // With TLS: data connections need TLS too, resuming the control connection's session.
        bool tlsData = false;
        // With TLS: at most TLS 1.2. vsftpd 3.0.3 truncates uploads made over
        // TLS 1.3 ("426 Failure reading network stream", with any client).
        bool tls12Only = false;
        // Times in listings in the local zone rather than in UTC.
        bool localTime = true;
    };

    static bool isInstalled();
    // Returns false with the reason in whyNot.
    bool start(const Options &options, QString *whyNot = nullptr);
    void stop() { m_server.stop(); }
    quint16 port() const { return m_server.port(); }
    // The anonymous upload folder (Mode::Anonymous).
    QString root() const;
    const Certificates &certificates() const { return m_certs; }
    QString log() const;
    // Waits until the server has no session left (each session is a child
    // process of the listener, and ends after its connection has closed).
    bool waitForNoSessions(std::chrono::milliseconds timeout = std::chrono::seconds(15)) const;

private:
    OpenDir m_dir;
    Certificates m_certs;
    TestSupport::ServerProcess m_server;
};
} // namespace FtpTestServers
