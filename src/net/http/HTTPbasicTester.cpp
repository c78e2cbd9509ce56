/*
 * Reduces the several outcomes of a header request to one TestResult signal per test. The
 * constructor connects each outcome of the base client to report, and Test opens the gate
 * m_testOpen and sends the request. Outcomes without an HTTP status pass 0.
 */
#include "HTTPbasicTester.h"

#include "net/http/mServer.h"

HTTPbasicTester::HTTPbasicTester(QObject *parent) : BasicHTTP(parent)
{
    connect(this, &BasicHTTP::GotHeaders, this, [this](qint64 status) {
        report(IsWorkingStatus(status), status,
            IsWorkingStatus(status) ? QString() : u"The server answered with the status " + QString::number(status));
    });
    connect(this, &BasicHTTP::ProtocolError, this, [this](qint64 status) {
        report(false, status, u"The server answered with the status " + QString::number(status));
    });
    connect(this, &BasicHTTP::TCPError, this,
        [this](qint64 code) { report(false, 0, u"Could not reach the server: " + mServer::ReturnSocketError(code)); });
    connect(this, &BasicHTTP::TimedOut, this,
        [this] { report(false, 0, QStringLiteral("The server did not answer in time.")); });
    connect(this, &BasicHTTP::OperationError, this, [this](const QString &message) { report(false, 0, message); });
    connect(this, &BasicHTTP::BadRedirection, this,
        [this](const QString &location) { report(false, httpStatus, u"Bad redirection: " + location); });
}

bool HTTPbasicTester::Test(const QString &address, qint64 seconds)
{
    if (address.trimmed().isEmpty())
        return false;
    CheckMode = 1;
    // Set before the request goes out, since a result reported during GetHeaders itself would
    // otherwise be dropped.
    m_testOpen = true;
    GetHeaders(address.trimmed(), seconds);
    return true;
}

void HTTPbasicTester::report(bool working, qint64 status, const QString &message)
{
    if (!m_testOpen)
        return;
    // Closed before the signal is emitted, so a slot may call Test again without its new gate
    // being shut on return.
    m_testOpen = false;
    Q_EMIT TestResult(working, status, message);
}
