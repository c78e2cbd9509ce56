// The test program has no resource folder beside it: missing pictures are
// expected here and must not stop a test with a message box.

#include <gtest/gtest.h>

#include "core/ui/Resources.h"

namespace
{
class QuietResources final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Resources::SetReporter([](const QString &, const QString &) {});
    }
};

[[maybe_unused]] ::testing::Environment *const quiet = ::testing::AddGlobalTestEnvironment(new QuietResources);
} // namespace
