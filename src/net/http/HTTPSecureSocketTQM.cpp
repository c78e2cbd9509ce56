/*
 * Only passes the parent on; the behaviour comes from GuardedHTTPSocket.
 */
#include "HTTPSecureSocketTQM.h"

HTTPSecureSocketTQM::HTTPSecureSocketTQM(QObject *parent) : GuardedHTTPSocket(parent) { }
