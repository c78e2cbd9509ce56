#pragma once

// The exception trace and the in-memory debug log.
//
// A handler that cannot deal with an exception adds its location with
// Cascade(), which rethrows the very same object, so the exception reaches the
// unhandled-exception handler with one trace line per handler it passed.
// Each trace line is preceded by CR LF on every platform.
//
// The debug log keeps the 201 newest entries, newest first, and is written
// from the crawl worker too, so it takes a lock. Entries that carry an FTP
// PASS command or a password are masked before they are stored or printed.

#include <QString>

class RuntimeException;

namespace RuntimeExceptionPlus
{
constexpr int kDebugLogEntries = 201;

// Appends CR LF + location to the trace of the exception being handled and
// rethrows it. Call it as the last statement of a catch block; for exceptions
// other than RuntimeException it only rethrows.
[[noreturn]] void Cascade(RuntimeException &ex, const QString &location);
[[noreturn]] void Cascade(const QString &location);

QString stackTrace(const RuntimeException &ex);
void setStackTrace(RuntimeException &ex, const QString &trace);

void DebugLog(const QString &text);
QString GetDebugLog();
void ClearDebugLog();

// The text with FTP PASS arguments, password values, the password of a URL's
// user information and every registered secret replaced by "****".
QString maskSecrets(const QString &text);

// Secrets known by value, such as the hosting account's password, which can
// turn up anywhere in a message. Whoever holds one registers it while it is
// in memory; empty texts are ignored.
void registerSecret(const QString &secret);
void forgetSecret(const QString &secret);
} // namespace RuntimeExceptionPlus

// Gives the module access to the trace kept in a RuntimeException.
class RuntimeExceptionTrace
{
public:
    static QString &of(RuntimeException &ex);
    static const QString &of(const RuntimeException &ex);
};
