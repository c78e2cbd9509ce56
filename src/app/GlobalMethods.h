#pragma once

// The last stop of an exception that no handler caught: the crash report,
// then the choice between keeping the program open and forcing it to quit.
//
// Departures: the "report is being shown" flag is reset by a scope guard, so
// a failure while the crash windows are shown cannot leave every later error
// declined; an error that comes while the crash windows are up is recorded in
// the open report and counts as handled, since declining it would end the
// nested event loops under the windows and the program with them; and Force
// Quit ends the process with a non-zero exit code, since it ends after a
// failure.

#include <exception>
#include <functional>

#include <QString>
#include <QStringList>

#include "platform/gui/GlobalMethodsMenu.h"

namespace GlobalMethods
{
// Exit code of a forced quit.
constexpr int kForceQuitExitCode = 1;

// True while a crash report is up.
bool appCrashed();

// What shows the crash windows: CrashReporting::showCrashWindows unless a
// test puts something else in (an empty function restores it).
using CrashWindows = std::function<bool(const QString &report)>;
void setCrashWindows(CrashWindows show);

// Shows the report and asks; true when the program keeps running. While a
// report is up, records the error in it and returns true. An exception while
// showing passes on.
bool HandleException(std::exception_ptr error);
// Ends the process at once; nothing is saved.
[[noreturn]] void ForceQuit();

// The report text, from its parts.
QString CrashReportText(const QString &typeName, const QString &trace, const QStringList &callStack,
    const QString &message, qint64 errorNumber, const QString &debugLog);
// The report text of an exception, with the call stack of the handling point.
QString CrashReportText(std::exception_ptr error);
} // namespace GlobalMethods
