/*
 * Shares real servers between tests and drives an FTPSocket against them. server files each kind
 * under either servers or reasons, so a start is tried once and a failure is remembered for later
 * callers. login and run clear the log, start the work and wait for events to show up in it, so
 * the EventLog must be attached to the very socket passed along.
 */
#include "RealServer.h"

#include <map>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace
{
std::map<bool, std::unique_ptr<LoopbackFtpServer>> servers;
std::map<bool, QString> reasons;

// Stops the servers and removes their accounts while the application object
// still exists, before static destruction.
class StopServers final : public testing::Environment
{
public:
    void TearDown() override { servers.clear(); }
};
// Registered during static initialisation, before the tests run. GoogleTest owns the object and
// deletes it, so nothing here may.
[[maybe_unused]] testing::Environment *const kStopServers = testing::AddGlobalTestEnvironment(new StopServers);
} // namespace

namespace RealServer
{
LoopbackFtpServer *server(bool tls, QString *whyNot)
{
    if (!servers.count(tls) && !reasons.count(tls)) {
        auto started = std::make_unique<LoopbackFtpServer>();
        QString why;
        if (started->start(tls, &why))
            servers[tls] = std::move(started);
        else
            reasons[tls] = why;
    }
    if (servers.count(tls))
        return servers[tls].get();
    *whyNot = reasons[tls];
    return nullptr;
}

QSslConfiguration trust(const LoopbackFtpServer &server)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(server.certificates());
    return configuration;
}

bool login(FTPSocket &socket, EventLog &log, LoopbackFtpServer &server, bool tls)
{
    socket.setEncoding(QStringConverter::Utf8);
    if (tls) {
        socket.setConnectionType(5);
        socket.setSslConfiguration(trust(server));
    }
    log.clear();
    // With TLS the host name has to match the certificate, which is made for "localhost".
    socket.Login(tls ? QStringLiteral("localhost") : QStringLiteral("127.0.0.1"), server.port(), server.user(),
        server.password());
    TestSupport::waitFor(
        [&] { return log.has(QStringLiteral("OperationCompleted")) || log.has(QStringLiteral("Disconnected")); });
    // The wait can also end with a disconnect or a timeout, so the socket's state decides, not the
    // event.
    const bool ok = socket.IsLoggedIn();
    log.clear();
    return ok;
}

QStringList run(FTPSocket &socket, EventLog &log, const std::function<void()> &start)
{
    log.clear();
    start();
    // The completion event alone is not enough: the socket must be idle too, or a following
    // operation could start too early. A lost connection ends the wait as well.
    TestSupport::waitFor(
        [&] { return (log.has(QStringLiteral("OperationCompleted")) && socket.IsIdle()) || !socket.IsConnected(); },
        std::chrono::seconds(30));
    return log.events;
}
} // namespace RealServer
