#pragma once

// Test support: a private home for every test program, free ports, waiting on
// the event loop, and loopback server processes started and stopped by pid.

#include <chrono>
#include <functional>
#include <memory>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace TestSupport
{
// Points HOME, the XDG folders and every VELMORA_*_DIR override into a new
// temporary folder for as long as it lives, and puts the old values back.
class PrivateHome final
{
public:
    PrivateHome();
    ~PrivateHome();
    PrivateHome(const PrivateHome &) = delete;
    PrivateHome &operator=(const PrivateHome &) = delete;

    QString root() const { return m_dir.path(); }
    QString documents() const;
    QString preferences() const;
    QString applicationData() const;
    QString temporary() const;
    // The environment a child process needs to live in this home.
    QProcessEnvironment environment() const;

private:
    QTemporaryDir m_dir;
    QList<QPair<QByteArray, QByteArray>> m_saved;
    QList<QByteArray> m_unset;
};

// A TCP port on 127.0.0.1 that was free a moment ago.
quint16 freePort();

// Runs the event loop until pred() is true or the time is up; returns pred().
bool waitFor(const std::function<bool()> &pred, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The folder with the test data of the source tree (tests/<dir>/data).
QString sourceDir();
QString buildDir();

// A server program started for a test on loopback. It counts as up when a
// TCP connection to its port succeeds; stop() ends that very process.
class ServerProcess final
{
public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    bool start(const QString &program, const QStringList &arguments, quint16 port,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
        std::chrono::milliseconds timeout = std::chrono::seconds(15));
    void stop();
    bool isRunning() const;
    qint64 pid() const { return m_pid; }
    quint16 port() const { return m_port; }
    QString output() const;

private:
    std::unique_ptr<QProcess> m_process;
    qint64 m_pid = 0;
    quint16 m_port = 0;
    QString m_logPath;
};

// True when a TCP connection to 127.0.0.1:port is accepted.
bool portAnswers(quint16 port);
} // namespace TestSupport
