#pragma once

// Shared set-up of the tests against a real FTP server: one server per kind
// (plain, explicit TLS) for the whole run, and a logged-in FTPSocket.

#include <functional>

#include "EventLog.h"
#include "LoopbackFtpServer.h"
#include "net/ftp/FTPSocket.h"

namespace RealServer
{
// The server of that kind, started at the first call; nullptr with the reason
// in whyNot when none can run here.
LoopbackFtpServer *server(bool tls, QString *whyNot);
// Trust for the run's certificate.
QSslConfiguration trust(const LoopbackFtpServer &server);
// Logs the socket in; false when the login did not succeed.
bool login(FTPSocket &socket, EventLog &log, LoopbackFtpServer &server, bool tls);
// Runs one operation and waits until the socket is idle after it.
QStringList run(FTPSocket &socket, EventLog &log, const std::function<void()> &start);
} // namespace RealServer
