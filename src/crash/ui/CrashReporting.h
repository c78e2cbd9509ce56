#pragma once

// The windows an unhandled exception opens: the crash reporter with the
// report text, then the Keep Open / Force Quit question.

#include <QString>

namespace CrashReporting
{
// Shows the report and asks whether to go on. True: keep the program open.
bool showCrashWindows(const QString &report);
} // namespace CrashReporting
