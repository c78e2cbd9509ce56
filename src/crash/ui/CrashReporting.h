#pragma once

// The windows an unhandled exception opens: the crash reporter with the
// report text, then the Keep Open / Force Quit question.
//
// What the windows need of the rest of the program comes through Services, so
// the application can plug in its settings store and tests can stand in for
// the desktop (mail client, message boxes, process exit).

#include <functional>
#include <memory>

#include <QDate>
#include <QString>
#include <QUrl>

class CrashReportSocket;

namespace CrashReporting
{
enum class Question {
    Stop, // Yes and No with the stop icon
    Question, // Yes and No with the question icon
};

struct Services {
    // The settings store: a string under a key (the default when absent) and its setter.
    std::function<QString(const QString &key, const QString &defaultValue)> stringValue;
    std::function<void(const QString &key, const QString &value)> setStringValue;
    // Hands a mailto link to the desktop's mail client.
    std::function<bool(const QUrl &url)> openUrl;
    // A Yes/No question; true for Yes.
    std::function<bool(const QString &text, Question kind)> ask;
    // A plain message with an OK button.
    std::function<void(const QString &text)> tell;
    // The socket that sends the report.
    std::function<std::unique_ptr<CrashReportSocket>()> makeSocket;
    // The text for an HTTP status the receiver answered with; the number
    // itself until the application puts in the HTTP engine's texts.
    std::function<QString(int status)> statusText;
    // A number of bytes as a file size text.
    std::function<QString(double bytes)> formatFileSize;
    // Ends the process at once; never returns.
    std::function<void()> forceQuit;
    // The program's build date, shown in the report.
    std::function<QDate()> buildDate;
};

// The services in use; members may be replaced one by one.
Services &services();
// The services as at start-up.
Services defaultServices();

// Shows the report and asks whether to go on. True: keep the program open.
// Force Quit does not return.
bool showCrashWindows(const QString &report);

// Records the report of an error that came while the crash windows are up:
// in the open report while the reporter is shown, else in the debug log.
// The windows stay up.
void addToOpenReport(const QString &report);
} // namespace CrashReporting
