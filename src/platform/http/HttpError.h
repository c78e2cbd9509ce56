#pragma once

// The one error type of the HTTP engine and the one table that turns it into
// the socket error codes the rest of the program stores and shows.
//
// Socket codes follow the numbering of the desktop framework the program was
// first written for (see mServer::ReturnSocketError for their texts):
//   2   time-out (connect time-out or a stalled transfer)
//   3   protocol error (malformed reply, too many redirects, body too large)
//   22  could not connect (refused, unreachable)
//   100 local failure (out of memory, the engine could not start the transfer)
//   101 error opening the connection (TLS handshake, certificate or host name refused)
//   102 connection dropped (reset, closed before the end, nothing received)
//   103 host name not found
//   104 the download file could not be written
//   107 the URL cannot be requested (malformed, not http/https, bad header)
// The crawler stores the negated code as a URL's result: -2 and -3 keep their
// meaning there, and no code of this table is 4 or 5, so a failed fetch can
// never read as "disallowed by robots" (-4) or "invalid URL" (-5).

#include <curl/curl.h>

#include <QString>

namespace Http
{
enum class Error {
    None,
    Timeout,
    ProtocolError,
    TooManyRedirects,
    TooLarge,
    ConnectFailed,
    Internal,
    TlsFailed,
    ConnectionLost,
    ResolveFailed,
    FileError,
    InvalidUrl,
    Cancelled,
};

// The socket error code of an engine error (0 for None).
int socketErrorCode(Error error);
// The engine error for a libcurl result.
Error errorFromCurl(CURLcode code);
// socketErrorCode(errorFromCurl(code)).
int socketErrorCode(CURLcode code);
// The crawler's stored result for a failed fetch: the negated socket code.
inline int resultCode(Error error)
{
    return -socketErrorCode(error);
}
// A short English name for logs and tests ("timeout", "tls-failed", ...).
QString errorName(Error error);
} // namespace Http
