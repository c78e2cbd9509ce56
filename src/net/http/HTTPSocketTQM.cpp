/*
 * Only passes the parent on; the behaviour comes from GuardedHTTPSocket.
 */
#include "HTTPSocketTQM.h"

HTTPSocketTQM::HTTPSocketTQM(QObject *parent) : GuardedHTTPSocket(parent) { }
