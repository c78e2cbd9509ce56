#include <gtest/gtest.h>

#include <QTest>

#include "HttpFixture.h"
#include "QtPrinters.h"
#include "TestSupport.h"
#include "crawl/CollectURLsSocket.h"
#include "crawl/LinkExtraction.h"

namespace
{
struct DecodeCase {
    const char *contentType;
    QByteArray body;
    const char16_t *text;
};

TEST(FetchSocket, ThePageCharsetOutranksTheHeaderAndUnknownOnesReadAsUTF8)
{
    const QByteArray latin1 = QByteArray("caf\xe9");
    const QByteArray utf8 = QByteArray("caf\xc3\xa9");
    const QByteArray metaUtf8 = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";
    const DecodeCase cases[] = {
        {"text/html; charset=ISO-8859-1", latin1, u"caf\u00e9"},
        {"text/html; charset=\"ISO-8859-1\"", latin1, u"caf\u00e9"},
        {"text/html;charset= iso-8859-1 ; format=flowed", latin1, u"caf\u00e9"},
        {"text/html", utf8, u"caf\u00e9"},
        {"text/html; charset=no-such-charset", utf8, u"caf\u00e9"},
        {"text/html; charset=ISO-8859-1", metaUtf8 + utf8, u"caf\u00e9"},
        // A page that names UTF-16 or UTF-32 in ASCII is read as UTF-8 ...
        {"text/html", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-16\">" + utf8, u"caf\u00e9"},
        {"text/html; charset=ISO-8859-1",
            "<META HTTP-EQUIV=\"content-type\" CONTENT=\"text/html; charset=UTF-32LE\">" + utf8, u"caf\u00e9"},
        // ... while a header that names it is believed.
        {"text/html; charset=UTF-16LE", QByteArray("c\0a\0f\0\xe9\0", 8), u"caf\u00e9"},
    };
    for (const DecodeCase &c : cases) {
        const QByteArray charset = CollectURLsSocket::charsetOf(c.contentType);
        const QString text = CollectURLsSocket::decodePage(c.body, charset);
        EXPECT_TRUE(text.endsWith(QString::fromUtf16(c.text))) << c.contentType << " gave " << text.toStdString();
    }
}

TEST(FetchSocket, MetaTagsThatNameWideCharsetsKeepTheirLinks)
{
    const QByteArray page = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-16\">"
                            "</head><body><a href=\"next.html\">next</a></body></html>";
    const QString text = CollectURLsSocket::decodePage(page, QByteArray());
    const LinkExtraction::TagTable tags(
        {{QStringLiteral("a"), QStringLiteral(R"re((href\s*=\s*["']?)([^"']+)([ "'>]))re")}});
    const auto found = LinkExtraction::FindLinks(text, QStringLiteral("http://e.com/"), tags);
    ASSERT_EQ(found.links.size(), 1);
    EXPECT_EQ(found.links[0].url, QStringLiteral("http://e.com/next.html"));
}

// One fetch on a socket against a hostile loopback server.
class HostileServer : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_server.listenPlain()); }
    // Fetches "/" with these limits; the result handed over, or none within the wait.
    std::optional<URLQueue> fetch(const FetchLimits &limits, std::chrono::milliseconds wait = std::chrono::seconds(20))
    {
        std::optional<URLQueue> result;
        CollectURLsSocket socket([&result](const URLQueue &item) { result = item; }, {}, limits);
        socket.MyURL = m_server.url();
        socket.InUse = true;
        socket.Send(QStringLiteral("GET"), socket.MyURL);
        TestSupport::waitFor([&result] { return result.has_value(); }, wait);
        return result;
    }

    HttpFixture::Server m_server;
};

TEST_F(HostileServer, ABodyOverTheLimitKeepsItsStatusWithOrWithoutALength)
{
    struct Case {
        const char *name;
        qint64 size;
        HttpFixture::Reply::Framing framing;
        bool kept;
    };
    using Framing = HttpFixture::Reply::Framing;
    const qint64 limit = CollectURLsSocket::kMaxBodyBytes;
    const Case cases[] = {
        {"at the limit with a length", limit, Framing::Length, true},
        {"at the limit chunked", limit, Framing::Chunked, true},
        {"one byte over with a length", limit + 1, Framing::Length, false},
        {"one byte over chunked", limit + 1, Framing::Chunked, false},
    };
    for (const Case &c : cases) {
        HttpFixture::Reply reply = HttpFixture::Reply::text(QByteArray(c.size, 'x'));
        reply.framing = c.framing;
        reply.chunkSize = 1 << 20;
        reply.headers.append({QByteArrayLiteral("Last-Modified"), QByteArrayLiteral("Wed, 01 May 2024 10:00:00 GMT")});
        m_server.route("/", reply);
        const std::optional<URLQueue> result = fetch(FetchLimits());
        ASSERT_TRUE(result.has_value()) << c.name;
        EXPECT_EQ(result->HTTPStatus, 200) << c.name;
        EXPECT_EQ(result->Body.size(), c.kept ? c.size : 0) << c.name;
        EXPECT_EQ(result->MyDate, QStringLiteral("Wed, 01 May 2024 10:00:00 GMT")) << c.name;
    }
}

TEST_F(HostileServer, ADrippingServerCannotHoldAFetchOpen)
{
    // A byte every 200 ms never goes silent long enough for the stall limit.
    HttpFixture::Reply reply = HttpFixture::Reply::text(QByteArray(1000, 'x'));
    reply.dripMs = 200;
    m_server.route("/", reply);
    struct Case {
        const char *name;
        FetchLimits limits;
    };
    FetchLimits total;
    total.totalSeconds = 2;
    total.minBytesPerSecond = 0;
    FetchLimits slow;
    slow.totalSeconds = 0;
    slow.minBytesPerSecond = 100;
    slow.minSpeedSeconds = 2;
    for (const Case &c : {Case {"total time", total}, Case {"minimum speed", slow}}) {
        const std::optional<URLQueue> result = fetch(c.limits, std::chrono::seconds(15));
        ASSERT_TRUE(result.has_value()) << c.name;
        EXPECT_EQ(result->HTTPStatus, -2) << c.name;
    }
}

} // namespace
