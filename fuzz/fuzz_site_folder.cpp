// A site folder's name as it comes from outside: the host of a typed address
// or of a downloaded sitemap's first URL. A name that is accepted must be one
// plain folder name that cannot leave the sites folder.
#include <cstdlib>

#include "FuzzSupport.h"
#include "ui/main/logic/SiteFolders.h"

namespace
{
bool allowed(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'_' ||
        c == u':' || c == u'-';
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString name = FuzzSupport::text(data, size);
    if (!SiteFolders::whyNotAName(name).isEmpty())
        return 0;
    if (name.isEmpty() || name == u"." || name == u".." || name.size() > SiteFolders::kMaxNameLength)
        std::abort();
    for (const QChar c : name) {
        if (!allowed(c))
            std::abort();
    }
    return 0;
}
