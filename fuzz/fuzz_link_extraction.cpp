// A fetched page's text, as the crawl worker reads its links.
#include "FuzzSupport.h"
#include "core/GLOBALS.h"
#include "crawl/LinkExtraction.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const LinkExtraction::TagTable tags(GLOBALS::TagsToScan());
    LinkExtraction::FindLinks(
        FuzzSupport::text(data, size), QStringLiteral("https://www.example.com/dir/page.html?x=1"), tags);
    return 0;
}
