#pragma once

// The client with which the main window tests whether a published sitemap
// answers at its address: one HEAD request, 200 or 301 counts as working.
//
// Besides the client's own events it reports every end of a test through
// TestResult, so that a connection failure or a time-out gets a message too
// and an operation error keeps its own text. Test() refuses an empty address.
// The robots rules of the scanned site are never applied to the test.

#include "net/http/BasicHTTP.h"

class HTTPbasicTester : public BasicHTTP
{
    Q_OBJECT
public:
    explicit HTTPbasicTester(QObject *parent = nullptr);

    qint64 CheckMode = 0;

    // CheckMode 1, then GetHeaders(address, seconds); false (and nothing
    // sent) for an empty address.
    bool Test(const QString &address, qint64 seconds = 2);
    static bool IsWorkingStatus(qint64 status) { return status == 200 || status == 301; }

Q_SIGNALS:
    // working: the address answered 200 or 301; status: the HTTP status (0
    // when none arrived); message: why it does not work, empty when it does.
    void TestResult(bool working, qint64 status, const QString &message);

private:
    void report(bool working, qint64 status, const QString &message);
    bool m_testOpen = false;
};
