/*
 * Moves the test program into a fresh network namespace before Qt or gtest starts, keeps the
 * reason in one shared string if that fails, and runs the tests either way. The relay accepts
 * connections on a loopback port and pairs each with an outgoing socket to the target port. Bytes
 * are copied in signal handlers, so it works only while an event loop runs.
 */
#include "OwnNetwork.h"

#include <cerrno>
#include <cstring>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QHostAddress>
#include <QTcpSocket>

#include "TestSupport.h"

namespace
{
// Handed out by reference so that main() can store the outcome; an empty text means success.
QString &problemText()
{
    static QString text;
    return text;
}

// The new namespace's loopback starts down.
QString loopbackUp()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    ifreq request {};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    QString failure;
    if (::ioctl(fd, SIOCGIFFLAGS, &request) != 0) {
        failure = QString::fromLocal8Bit(std::strerror(errno));
    } else {
        // The current flags are read first and added to, so that those already set survive the
        // write.
        request.ifr_flags = short(request.ifr_flags | IFF_UP | IFF_RUNNING);
        if (::ioctl(fd, SIOCSIFFLAGS, &request) != 0)
            failure = QString::fromLocal8Bit(std::strerror(errno));
    }
    ::close(fd);
    return failure;
}

QString enterOwnNetwork()
{
    if (::geteuid() != 0)
        return QStringLiteral("the publishing window uses ports 21 and 22, which only root can have, in a network "
                              "namespace of its own");
    // This moves only the calling thread; threads started later inherit the namespace, so it has
    // to come before any are created.
    if (::unshare(CLONE_NEWNET) != 0)
        return QStringLiteral("no network namespace of its own: ") + QString::fromLocal8Bit(std::strerror(errno));
    const QString failure = loopbackUp();
    return failure.isEmpty() ? QString() : QStringLiteral("the loopback did not come up: ") + failure;
}
} // namespace

namespace OwnNetwork
{
QString problem()
{
    return problemText();
}
} // namespace OwnNetwork

bool PortRelay::listen(quint16 port, quint16 target)
{
    m_target = target;
    connect(&m_server, &QTcpServer::newConnection, this, &PortRelay::join);
    return m_server.listen(QHostAddress::LocalHost, port);
}

void PortRelay::join()
{
    while (QTcpSocket *inside = m_server.nextPendingConnection()) {
        // The accepted socket owns its partner, so the deleteLater() below frees the pair.
        auto *outside = new QTcpSocket(inside);
        const auto pipe = [](QTcpSocket *from, QTcpSocket *to) {
            // Data that arrives while the other side is still connecting stays in the socket's
            // buffer, where the connected handler below picks it up.
            QObject::connect(from, &QTcpSocket::readyRead, to, [from, to] {
                if (to->state() == QAbstractSocket::ConnectedState)
                    to->write(from->readAll());
            });
            QObject::connect(from, &QTcpSocket::disconnected, to, [from, to] {
                if (to->state() != QAbstractSocket::ConnectedState)
                    return;
                // The last bytes are passed on before closing; disconnectFromHost() sends what is
                // queued first.
                if (from->isOpen())
                    to->write(from->readAll());
                to->disconnectFromHost();
            });
        };
        pipe(inside, outside);
        pipe(outside, inside);
        // What the client sent before the server answered goes once it is there.
        connect(outside, &QTcpSocket::connected, inside, [inside, outside] { outside->write(inside->readAll()); });
        connect(outside, &QTcpSocket::errorOccurred, inside, [inside] { inside->abort(); });
        connect(inside, &QTcpSocket::disconnected, inside, &QObject::deleteLater);
        // The target is read per connection, so setTarget() affects later connections and leaves
        // joined ones alone.
        outside->connectToHost(QHostAddress::LocalHost, m_target);
    }
}

// The program's own entry: into the namespace before anything else runs,
// then as every GUI test program.
int main(int argc, char **argv)
{
    problemText() = enterOwnNetwork();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application, so that the old environment comes back only after the
    // application is gone.
    TestSupport::PrivateHome home;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
