// A downloaded sitemap: read as Sitemaps XML and as a list of URLs.
#include "FuzzSupport.h"
#include "crawl/SitemapParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzSupport::text(data, size);
    SitemapParser xml;
    xml.LoadString(text);
    SitemapParser list;
    list.LoadURLList(text);
    return 0;
}
