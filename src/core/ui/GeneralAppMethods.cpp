/*
 * Reads the window's device pixel ratio, which may be fractional such as 1.25, and narrows it to
 * float.
 */
#include "GeneralAppMethods.h"

#include <QWidget>

#include "platform/RuntimeException.h"

namespace GeneralAppMethods
{
float ScalingFactor(const QWidget *window)
{
    if (!window)
        throw NilObjectException(QStringLiteral("No window to take the scale factor of."));
    return static_cast<float>(window->devicePixelRatioF());
}
} // namespace GeneralAppMethods
