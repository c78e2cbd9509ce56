#pragma once

// FTP and SSH servers on loopback for the tests and benchmarks: vsftpd with a
// configuration written for the run, OpenSSH's sshd, a throw-away system
// account for their password logins (made with useradd when running as
// root, removed with userdel), and a CA with a server certificate for
// "localhost" made with the openssl tool.
//
// Steady under parallel runs: every server binds port 0 and the port it got
// is read back (from /proc for a server process, from our own listener for
// sshd, which runs per connection); a server counts as up after a real
// exchange (an FTP greeting and a reply to USER, an SSH banner). A server
// dies with the test process that started it, its log stays in its own
// folder, and accounts and folders carry the owning process's id and start
// time, so that the leftovers of a killed run are removed at the next start
// and never those of a run still going.

#include <chrono>
#include <memory>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

namespace FtpTestServers
{
// Runs a program to its end; true when it exits with 0. The program's
// output (stdout and stderr together) goes to output when given.
bool run(const QString &program, const QStringList &arguments, const QByteArray &input = {}, QString *output = nullptr);

// Lower-case letters and digits, from the system's random source.
QString randomText(int length);

// A folder under /tmp that other users may pass through (a server's session
// may run as the test account), named for this process.
class OpenDir final
{
public:
    OpenDir();
    QString path() const { return m_dir.path(); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

// A system account with a name only tests use ("vmtest" and this process's
// id and start time), a random password and a home folder of its own, made
// when the tests run as root and removed again when this goes.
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

    // Removes the accounts and folders of test processes that are gone.
    static void removeLeftovers();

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

// A server process of ours: it dies with the test process, writes its
// output to `logFile`, and is stopped by its own pid.
class ServerProcess final
{
public:
    ~ServerProcess();
    bool start(const QString &program, const QStringList &arguments, const QString &logFile,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    void stop();
    qint64 pid() const { return m_pid; }
    // The port the process listens on, once it does; 0 after the time is up.
    quint16 waitForListeningPort(std::chrono::milliseconds timeout = std::chrono::seconds(15)) const;
    QString output() const;

private:
    std::unique_ptr<QProcess> m_process;
    qint64 m_pid = 0;
    QString m_logFile;
};

// True once an FTP server on the port has greeted with 220 and answered
// USER: the way a client sees that it is up.
bool answersFtp(quint16 port, std::chrono::milliseconds timeout = std::chrono::seconds(15));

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
        // With TLS: data connections need TLS too, resuming the control connection's session.
        bool tlsData = false;
        // With TLS: at most TLS 1.2. vsftpd 3.0.3 truncates uploads made over
        // TLS 1.3 ("426 Failure reading network stream", with any client).
        bool tls12Only = false;
        // Local users see their home as "/", as on hosting servers.
        bool chrootLocalUser = false;
        // Times in listings in the local zone rather than in UTC.
        bool localTime = true;
        // Mode::Anonymous: where uploads go; empty: a folder of the server's own.
        QString anonymousRoot;
    };

    static bool isInstalled();
    // Returns false with the reason in whyNot.
    bool start(const Options &options, QString *whyNot = nullptr);
    void stop() { m_server.stop(); }
    quint16 port() const { return m_port; }
    // The anonymous upload folder (Mode::Anonymous).
    QString root() const { return m_root; }
    const Certificates &certificates() const { return m_certs; }
    QString log() const;
    // Waits until the server has no session left (each session is a child
    // process of the listener, and ends after its connection has closed).
    bool waitForNoSessions(std::chrono::milliseconds timeout = std::chrono::seconds(15)) const;

private:
    OpenDir m_dir;
    Certificates m_certs;
    ServerProcess m_server;
    quint16 m_port = 0;
    QString m_root;
};

// OpenSSH's sshd with internal-sftp and a host key made for the run. It runs
// per connection (sshd -i), behind a listener of ours on port 0: the event
// loop must run for connections to be taken.
class Sshd final : public QObject
{
    Q_OBJECT
public:
    ~Sshd() override;
    bool start(const QString &allowedUser, QString *whyNot = nullptr);
    quint16 port() const { return m_listener ? m_listener->serverPort() : 0; }
    // The host key's line for known_hosts ("[127.0.0.1]:port type base64").
    QString knownHostsLine() const;
    QString hostKeyFile() const { return m_dir.path() + QStringLiteral("/hostkey"); }
    QString log() const;

private:
    void serve(qintptr descriptor);

    OpenDir m_dir;
    QString m_config;
    std::unique_ptr<QTcpServer> m_listener;
    QList<QProcess *> m_sessions;
};
} // namespace FtpTestServers
