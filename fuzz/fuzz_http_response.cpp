// A server's answer to the program's own HTTP client: the header block up to
// the first empty line, then the body. Redirects and sign-in are declined, so
// nothing goes on the network.
#include "FuzzSupport.h"
#include "net/http/BasicHTTP.h"
#include "net/http/HTTPHeaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzSupport::bytes(data, size);
    const qsizetype end = input.indexOf("\r\n\r\n");
    const QByteArray head = end < 0 ? input : input.left(end);
    const QByteArray body = end < 0 ? QByteArray() : input.mid(end + 4);

    HTTPHeaders headers;
    headers.Parse(QString::fromLatin1(head), QStringLiteral("\r\n"));

    BasicHTTP http;
    http.HandleRedirection = [](const QString &) { return true; };
    http.NeedAuthorization = [](QString &, QString &) { return false; };
    http.OriginalURL = QStringLiteral("https://www.example.com/dir/page.html");
    http.EndLine = QStringLiteral("\r\n");
    http.HeaderReceived = true;
    http.ParseHeader(QString::fromLatin1(head));
    http.ParseChunked(body);
    if (http.HeaderReceived && http.Mode == 0)
        http.AddToFile(body);
    return 0;
}
