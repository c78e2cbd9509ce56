#include <gtest/gtest.h>

#include "platform/http/HttpError.h"

using Http::Error;

TEST(HttpError, SocketCodesFollowTheFrameworkNumbering)
{
    const struct {
        Error error;
        int code;
    } cases[] = {
        {Error::None, 0},
        {Error::Timeout, 2},
        {Error::ProtocolError, 3},
        {Error::TooManyRedirects, 3},
        {Error::TooLarge, 3},
        {Error::ConnectFailed, 22},
        {Error::Internal, 100},
        {Error::TlsFailed, 101},
        {Error::ConnectionLost, 102},
        {Error::Cancelled, 102},
        {Error::ResolveFailed, 103},
        {Error::FileError, 104},
        {Error::InvalidUrl, 107},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Http::errorName(c.error).toStdString());
        EXPECT_EQ(Http::socketErrorCode(c.error), c.code);
        // Stored crawl results -4 and -5 mean robots and invalid URL: never a fetch error.
        EXPECT_NE(Http::resultCode(c.error), -4);
        EXPECT_NE(Http::resultCode(c.error), -5);
    }
    EXPECT_EQ(Http::resultCode(Error::Timeout), -2);
    EXPECT_EQ(Http::resultCode(Error::ProtocolError), -3);
}

TEST(HttpError, CurlResultsMapToTheirErrors)
{
    const struct {
        CURLcode curl;
        Error error;
    } cases[] = {
        {CURLE_OK, Error::None},
        {CURLE_OPERATION_TIMEDOUT, Error::Timeout},
        {CURLE_COULDNT_CONNECT, Error::ConnectFailed},
        {CURLE_COULDNT_RESOLVE_HOST, Error::ResolveFailed},
        {CURLE_PEER_FAILED_VERIFICATION, Error::TlsFailed},
        {CURLE_SSL_CONNECT_ERROR, Error::TlsFailed},
        {CURLE_RECV_ERROR, Error::ConnectionLost},
        {CURLE_PARTIAL_FILE, Error::ConnectionLost},
        {CURLE_GOT_NOTHING, Error::ConnectionLost},
        {CURLE_WEIRD_SERVER_REPLY, Error::ProtocolError},
        {CURLE_TOO_MANY_REDIRECTS, Error::TooManyRedirects},
        {CURLE_FILESIZE_EXCEEDED, Error::TooLarge},
        {CURLE_URL_MALFORMAT, Error::InvalidUrl},
        {CURLE_UNSUPPORTED_PROTOCOL, Error::InvalidUrl},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(curl_easy_strerror(c.curl));
        EXPECT_EQ(Http::errorFromCurl(c.curl), c.error);
        EXPECT_EQ(Http::socketErrorCode(c.curl), Http::socketErrorCode(c.error));
    }
}
