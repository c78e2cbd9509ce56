#pragma once

// The program's guarded asynchronous HTTP(S) socket (see GuardedHTTPSocket);
// base of TimeOutSocket and of the hosting-account client.

#include "net/http/GuardedHTTPSocket.h"

class HTTPSecureSocketTQM : public GuardedHTTPSocket
{
    Q_OBJECT
public:
    explicit HTTPSecureSocketTQM(QObject *parent = nullptr);
};
