// Stored or typed sitemap values. Canonical forms are their own canonical
// forms, and encoding a URL twice changes nothing.
#include <cstdlib>

#include "FuzzSupport.h"
#include "crawl/SitemapValues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzSupport::text(data, size);
    for (const auto canonical :
        {SitemapValues::CanonicalLastmod, SitemapValues::CanonicalChangeFrequency, SitemapValues::CanonicalPriority}) {
        const std::optional<QString> value = canonical(text);
        if (value && canonical(*value) != value)
            std::abort();
    }
    const QString encoded = SitemapValues::EncodeURL(text);
    if (SitemapValues::EncodeURL(encoded) != encoded)
        std::abort();
    SitemapValues::CheckURL(text);
    return 0;
}
