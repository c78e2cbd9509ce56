#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "crawl/CollectURLsSocket.h"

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
    };
    for (const DecodeCase &c : cases) {
        const QByteArray charset = CollectURLsSocket::charsetOf(c.contentType);
        const QString text = CollectURLsSocket::decodePage(c.body, charset);
        EXPECT_TRUE(text.endsWith(QString::fromUtf16(c.text))) << c.contentType << " gave " << text.toStdString();
    }
}
} // namespace
