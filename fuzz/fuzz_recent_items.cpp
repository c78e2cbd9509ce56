// The recent-items file. What it decodes must encode to a file that reads
// back the same, undamaged.
#include <cstdlib>

#include "FuzzSupport.h"
#include "app/RecentItems.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const RecentItems::Decoded decoded = RecentItems::decode(FuzzSupport::bytes(data, size));
    const RecentItems::Decoded again = RecentItems::decode(RecentItems::encode(decoded.files));
    if (again.damaged || again.files != decoded.files)
        std::abort();
    return 0;
}
