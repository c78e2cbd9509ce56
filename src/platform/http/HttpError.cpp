/*
 * Sorts libcurl's many result codes into the engine's few errors and gives each error its socket
 * code and name. errorFromCurl() does the sorting with a switch, and both lookups go through row()
 * on one constant table, so code and name cannot drift apart.
 */
#include "HttpError.h"

#include <array>

namespace Http
{
namespace
{
struct ErrorRow {
    Error error;
    // Not unique: ConnectionLost and Cancelled share 102, so an error cannot be told from its
    // code.
    int socketCode;
    const char16_t *name;
};

// The mapping table described in HttpError.h; one row per error.
constexpr std::array<ErrorRow, 13> kErrorTable {{
    {Error::None, 0, u"none"},
    {Error::Timeout, 2, u"timeout"},
    {Error::ProtocolError, 3, u"protocol-error"},
    {Error::TooManyRedirects, 3, u"too-many-redirects"},
    {Error::TooLarge, 3, u"too-large"},
    {Error::ConnectFailed, 22, u"connect-failed"},
    {Error::Internal, 100, u"internal"},
    {Error::TlsFailed, 101, u"tls-failed"},
    {Error::ConnectionLost, 102, u"connection-lost"},
    {Error::Cancelled, 102, u"cancelled"},
    {Error::ResolveFailed, 103, u"resolve-failed"},
    {Error::FileError, 104, u"file-error"},
    {Error::InvalidUrl, 107, u"invalid-url"},
}};

// Falls back to the None row, so an error added to the enum without a row here would read as
// success with code 0.
const ErrorRow &row(Error error)
{
    for (const auto &r : kErrorTable) {
        if (r.error == error)
            return r;
    }
    return kErrorTable[0];
}
} // namespace

int socketErrorCode(Error error)
{
    return row(error).socketCode;
}

QString errorName(Error error)
{
    return QString::fromUtf16(row(error).name);
}

Error errorFromCurl(CURLcode code)
{
    // For example, CURLE_COULDNT_CONNECT becomes ConnectFailed, socket code 22, and resultCode()
    // makes it -22.
    switch (code) {
    case CURLE_OK:
        return Error::None;
    case CURLE_OPERATION_TIMEDOUT:
        return Error::Timeout;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return Error::InvalidUrl;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return Error::ResolveFailed;
    case CURLE_COULDNT_CONNECT:
        return Error::ConnectFailed;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
        return Error::TlsFailed;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_RANGE_ERROR:
    case CURLE_HTTP_RETURNED_ERROR:
        return Error::ProtocolError;
    case CURLE_TOO_MANY_REDIRECTS:
        return Error::TooManyRedirects;
    case CURLE_FILESIZE_EXCEEDED:
        return Error::TooLarge;
    // Comes up when Transfer::progressCallback returns non-zero.
    case CURLE_ABORTED_BY_CALLBACK:
        return Error::Cancelled;
    case CURLE_OUT_OF_MEMORY:
    case CURLE_FAILED_INIT:
        return Error::Internal;
    // libcurl gives this code whenever the write callback refuses data, also for a body over the
    // limit; Transfer::complete() then puts the recorded cause in place of FileError.
    case CURLE_WRITE_ERROR:
        return Error::FileError;
    default:
        // Receive and send failures, an empty reply, a short body and every
        // other transfer failure: the connection did not carry the reply.
        return Error::ConnectionLost;
    }
}

int socketErrorCode(CURLcode code)
{
    return socketErrorCode(errorFromCurl(code));
}
} // namespace Http
