/*
 * Sets up the process, runs the start-up chain and then the event loop. The exit code is 1 when
 * start-up fails, 0 when a signal came before the loop, and otherwise the loop's own.
 */
#include "Startup.h"
#include "VelmoraApplication.h"
#include "platform/RuntimeExceptionPlus.h"

int main(int argc, char *argv[])
{
    Startup::BeforeApplication();
    VelmoraApplication app(argc, argv);
    VelmoraApplication::setApplicationName(QStringLiteral("Velmora"));
    VelmoraApplication::setOrganizationDomain(QStringLiteral("quenbysoft.com"));
    Startup::SetApplicationIcon();
    Startup::InstallCrashHandling();
    Startup::InstallUpdate();

    // Documents handed over by the file manager arrive as file arguments.
    QStringList documents = VelmoraApplication::arguments();
    // The first argument is the program's name.
    documents.removeFirst();
    if (!Startup::Run(documents)) {
        Startup::Release();
        return 1;
    }
    RuntimeExceptionPlus::DebugLog(QStringLiteral("main window shown"));

    const int code = VelmoraApplication::terminationRequested() ? 0 : VelmoraApplication::exec();
    Startup::Shutdown();
    return code;
}
