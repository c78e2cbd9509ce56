// robots.txt as a server sends it: the first line is a URL to test, the rest
// the file.
#include "FuzzSupport.h"
#include "crawl/HTTPRobots.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto [url, robots] = FuzzSupport::splitAtLine(FuzzSupport::text(data, size));
    HTTPRobots rules;
    rules.ParseRobots(robots, QStringLiteral("https://www.example.com/"), QStringLiteral("Trevik"));
    rules.Disallow(url);
    rules.Disallow(QStringLiteral("https://www.example.com/a/b.html?x=1&y=%2F"));
    rules.HasRobots();
    return 0;
}
