// One tag of a fetched page, and a style attribute's text.
#include "FuzzSupport.h"
#include "crawl/HTMLParse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzSupport::text(data, size);
    HTMLParse parser;
    const HTMLParse::Dictionary attributes = parser.ParseTag(text);
    parser.RecreateTag(attributes);
    parser.ParseCSS(text);
    HTMLParse::FindEither(1, text, QStringLiteral("href"), QStringLiteral("src"));
    HTMLParse::FindCharInSet(1, text, QStringLiteral("\"'> "));
    return 0;
}
