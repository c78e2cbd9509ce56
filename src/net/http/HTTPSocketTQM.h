#pragma once

// The same guarded socket as HTTPSecureSocketTQM under its own name; the
// crash reporter sends its reports with it.

#include "net/http/GuardedHTTPSocket.h"

class HTTPSocketTQM : public GuardedHTTPSocket
{
    Q_OBJECT
public:
    explicit HTTPSocketTQM(QObject *parent = nullptr);
};
