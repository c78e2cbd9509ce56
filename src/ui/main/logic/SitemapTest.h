#pragma once

// What the sitemap test tells the user. The test itself is the main window's
// HTTPTester (HTTPbasicTester): one HEAD request for the sitemap's public
// address, no redirect followed, so 200 and 301 count as working and any
// other status is a server error with that status. An https address goes
// over TLS with the certificate and the host name verified.
//
// Where it departs from the test it replaces, and why: a failed connection,
// a failed certificate check or no answer in time ends in a message too, so a
// test never ends without a word.

#include <QString>

namespace SitemapTest
{
// Seconds without an answer (connecting included) before the test gives up.
constexpr int kTimeoutSeconds = 2;

struct Result {
    bool working = false;
    qint64 status = 0; // the status the message names, 0 when none arrived
    QString title;
    QString explanation;
    bool beep = false;
};

// A header block arrived (the client's GotHeaders).
Result fromHeaders(qint64 status);
// The server answered with an error status (the client's ProtocolError).
Result fromProtocolError(qint64 status);
// The client refused the address before sending; lastStatus is the status of
// the tester's previous answer, 0 when there was none.
Result fromOperationError(qint64 lastStatus);
// The connection failed (name, refusal, reset, certificate) or nothing came
// back in time; reason says which.
Result fromConnectionFailure(const QString &address, const QString &reason);
} // namespace SitemapTest
