/*
 * Turns an exception into a text report, shows it, and ends the process when the crash windows
 * answer false. HandleException gets the text from the CrashReportText that takes an exception;
 * that one unpacks the error and hands the parts to the other form, which lays them out. The
 * crashed flag is set while a report is up, so an error arriving meanwhile is added to that report
 * instead of opening more windows.
 */
#include "GlobalMethods.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <typeinfo>

#include <QScopeGuard>

#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"
#include "crash/ui/CrashReporting.h"

namespace
{
bool crashed = false;
GlobalMethods::CrashWindows crashWindows;
const QString kEol = QStringLiteral("\n");
const QString kRule = QStringLiteral("-------");

QString demangled(const char *name)
{
    int status = 0;
    // Status 0 means success; otherwise the raw name is used. The buffer comes from malloc, and
    // free accepts the null that a failure leaves.
    char *plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const QString result = QString::fromUtf8(status == 0 && plain ? plain : name);
    std::free(plain);
    return result;
}

QStringList callStack()
{
    // Frames come innermost first, so a stack deeper than 64 loses its outermost callers.
    void *frames[64];
    const int count = ::backtrace(frames, 64);
    QStringList lines;
    char **symbols = ::backtrace_symbols(frames, count);
    if (!symbols)
        return lines;
    for (int i = 0; i < count; ++i)
        lines.append(QString::fromLocal8Bit(symbols[i]));
    // One block holds the array and its strings, so a single free releases both, once the strings
    // have been copied.
    std::free(symbols);
    return lines;
}
} // namespace

namespace GlobalMethods
{
bool appCrashed()
{
    return crashed;
}

void setCrashWindows(CrashWindows show)
{
    crashWindows = std::move(show);
}

QString CrashReportText(const QString &typeName, const QString &trace, const QStringList &callStack,
    const QString &message, qint64 errorNumber, const QString &debugLog)
{
    QString text = QStringLiteral("Error Type: ") + typeName;
    text += kEol + trace + kEol + kRule + kEol + callStack.join(kEol);
    // An empty message drops its whole block, while the error number is written even when it is 0.
    if (!message.isEmpty())
        text += kEol + kEol + QStringLiteral("Error Message: ") + message;
    text += kEol + kEol + QStringLiteral("Error Number: ") + QString::number(errorNumber);
    text += kEol + kEol + kRule + kEol + QStringLiteral("Debug Log") + kEol + kEol + debugLog;
    return text;
}

QString CrashReportText(std::exception_ptr error)
{
    QString typeName = QStringLiteral("unknown exception");
    QString trace;
    QString message;
    qint64 number = 0;
    try {
        // Rethrowing a null exception_ptr is undefined, so a null error skips it and keeps the
        // defaults: "unknown exception", number 0.
        if (error)
            std::rethrow_exception(error);
    } catch (const RuntimeException &e) {
        typeName = e.typeName();
        trace = RuntimeExceptionPlus::stackTrace(e);
        message = e.message();
        number = e.errorNumber();
    } catch (const std::exception &e) {
        // A standard exception supplies only its type and text, so its trace stays empty and its
        // number 0.
        typeName = demangled(typeid(e).name());
        message = QString::fromUtf8(e.what());
    } catch (...) {
    }
    return CrashReportText(typeName, trace, callStack(), message, number, RuntimeExceptionPlus::GetDebugLog());
}

bool HandleException(std::exception_ptr error)
{
    if (crashed) {
        // The windows of the first error are up, with nested event loops
        // under them: declining would end those loops and the program with
        // the report half written. The error goes into the open report.
        CrashReporting::addToOpenReport(CrashReportText(error));
        return true;
    }
    crashed = true;
    // Reset on every way out, a failure of the crash windows included.
    auto reset = qScopeGuard([] { crashed = false; });
    const QString report = CrashReportText(error);
    const bool keepOpen = crashWindows ? crashWindows(report) : CrashReporting::showCrashWindows(report);
    if (!keepOpen)
        ForceQuit();
    return true;
}

void ForceQuit()
{
    // _exit runs no static destructors or exit handlers, so the log entry has to be made before
    // it.
    RuntimeExceptionPlus::DebugLog(QStringLiteral("Force Quit"));
    ::_exit(kForceQuitExitCode);
}
} // namespace GlobalMethods
