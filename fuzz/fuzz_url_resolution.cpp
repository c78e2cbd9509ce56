// A link (first line) resolved against a page address (the rest), and the
// helpers the crawl applies to addresses from pages.
#include "FuzzSupport.h"
#include "crawl/mURLs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto [link, base] = FuzzSupport::splitAtLine(FuzzSupport::text(data, size));
    const QString resolved = mURLs::ResolveRelativeURL(link, base);
    mURLs::ResolveRelativeURL(link, QStringLiteral("https://www.example.com/a/b/c.html?q=1"));
    mURLs::GetBaseName(resolved);
    mURLs::GetCurrentDirectoryPath(resolved);
    mURLs::GetURLPath(resolved, true);
    mURLs::GetFileExtension(link);
    mURLs::StripAnchors(link);
    mURLs::StripAllVariables(link);
    return 0;
}
