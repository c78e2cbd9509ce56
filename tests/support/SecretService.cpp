/*
 * Runs a keyring daemon as a child process with its data in a temporary folder, from start() until
 * stop() or destruction. Two environment variables decide whether the session bus counts as
 * private; start() refuses without them, and isolateFromUserSession() redirects the bus address
 * instead. Starting succeeds once a ping over the bus is answered while the child still runs;
 * otherwise the reason is kept for error().
 */
#include "SecretService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>

#include "TestSupport.h"

namespace TestSupport
{
namespace
{
const QString kServiceName = QStringLiteral("org.freedesktop.secrets");

// A real exchange with the daemon, not only its name on the bus.
bool answers()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Checking the name first keeps the ping from making the bus activate a service of that name
    // by itself.
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kServiceName).value())
        return false;
    const QDBusMessage ping = QDBusMessage::createMethodCall(kServiceName, QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    // Blocks for up to five seconds; an error reply or a timeout has another message type and
    // counts as no answer.
    return bus.call(ping, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}
} // namespace

bool onPrivateSessionBus()
{
    return whyNoPrivateBus().isEmpty();
}

QString whyNoPrivateBus()
{
    // Both are needed: the marker must be exactly "1", and the address must not be empty.
    if (qEnvironmentVariable("VELMORA_PRIVATE_DBUS") != u"1" || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return QStringLiteral("not on a private session bus: run it through ctest, which starts it under "
                              "dbus-run-session (Debian package dbus)");
    return {};
}

void isolateFromUserSession()
{
    // Has to happen before the first use of QDBusConnection::sessionBus(), which keeps the
    // connection it opened.
    if (!onPrivateSessionBus())
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmora-test-bus");
}

SecretService::~SecretService()
{
    stop();
}

bool SecretService::start()
{
    m_error = whyNoPrivateBus();
    if (!m_error.isEmpty())
        return false;
    const QString daemon = findProgram(QStringLiteral("gnome-keyring-daemon"));
    if (daemon.isEmpty()) {
        m_error = missingProgram(QStringLiteral("gnome-keyring-daemon"), QStringLiteral("gnome-keyring"));
        return false;
    }
    // QtKeychain picks KWallet on a KDE desktop; the test wants the Secret Service.
    qunsetenv("XDG_CURRENT_DESKTOP");
    // A new folder for each start, so no keyring carries over from an earlier one.
    m_data = std::make_unique<QTemporaryDir>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_data->path());
    env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(env);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(
        daemon, {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!m_process->waitForStarted(10000)) {
        m_error = QStringLiteral("gnome-keyring-daemon did not start: ") + m_process->errorString();
        return false;
    }
    // The login keyring's password, read from standard input.
    m_process->write("velmora-test-keyring");
    // End of input marks the end of the password; the channel closes only after the pending write
    // has gone out.
    m_process->closeWriteChannel();
    // The wait also ends when the child dies, so a failed start is noticed before the 20 seconds
    // are up. The state is tested again because the name could have been answered for by another
    // process.
    if (!waitFor([this] { return answers() || m_process->state() != QProcess::Running; }, std::chrono::seconds(20)) ||
        m_process->state() != QProcess::Running) {
        m_error = QStringLiteral("gnome-keyring-daemon did not answer on the bus: ") +
            QString::fromLocal8Bit(m_process->readAll());
        stop();
        return false;
    }
    return true;
}

void SecretService::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        // The daemon gets five seconds to end by itself before it is killed.
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    // The process goes before its data folder, so the folder is not removed under a running
    // daemon.
    m_process.reset();
    m_data.reset();
}

bool SecretService::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}
} // namespace TestSupport
