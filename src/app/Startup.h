#pragma once

// The fixed chain from process start to the event loop: display features,
// file types, the application object with its version data and menu bar,
// the application's menu handlers, the application's Open event, and the
// main window as the default window. Documents handed to the program on the
// command line then go through the application's OpenDocument event.

#include <QStringList>

namespace Startup
{
// Before the Qt application object exists.
void BeforeApplication();
// Sends every exception that no code caught to the application's
// UnhandledException event (the crash windows), and gives the crash reporter
// the HTTP engine's status texts.
void InstallCrashHandling();
// Self-update's desktop, the application's boxes, browser, clock and version
// for it, and the start-up and Help menu checks (the program's own run; tests
// that want the real checks call it themselves).
void InstallUpdate();
// The program's icon, from the resource folder, for every window (the crash
// windows included).
void SetApplicationIcon();

void _EarlyStartup();
void _InitFileTypes();
void _NewAppInstance();
void _ApplicationAddMenuHandlers();
void _LateStartup();
void _MakeDefaultView();

// Runs the chain after the Qt application exists. False when start-up ended
// without a main window (an early step failed, or the user chose to quit).
bool Run(const QStringList &documents);
// The application's Close event, then Release().
void Shutdown();
// The windows, the menu bar and the application object go.
void Release();

// The steps run so far, in order.
const QStringList &steps();
void clearSteps();
} // namespace Startup
