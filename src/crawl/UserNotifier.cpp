/*
 * Builds one shared fallback notifier on first use; callers borrow the pointer and must not delete
 * it.
 */
#include "UserNotifier.h"

#include "platform/RuntimeExceptionPlus.h"

namespace
{
class LogNotifier final : public UserNotifier
{
public:
    void showMessage(const QString &text) override { RuntimeExceptionPlus::DebugLog(text); }
};
} // namespace

UserNotifier *UserNotifier::fallback()
{
    static LogNotifier notifier;
    return &notifier;
}
