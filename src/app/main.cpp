#include "App.h"
#include "Startup.h"
#include "VelmoraApplication.h"
#include "crash/RuntimeExceptionPlus.h"
#include "crash/UnhandledException.h"

int main(int argc, char *argv[])
{
    Startup::BeforeApplication();
    VelmoraApplication app(argc, argv);
    VelmoraApplication::setApplicationName(QStringLiteral("Velmora"));
    VelmoraApplication::setOrganizationDomain(QStringLiteral("quenbysoft.com"));
    UnhandledException::setHandler([](std::exception_ptr error) {
        App *application = App::instance();
        return application ? application->Event_UnhandledException(error) : false;
    });

    // Documents handed over by the file manager arrive as file arguments.
    QStringList documents = VelmoraApplication::arguments();
    documents.removeFirst();
    if (!Startup::Run(documents)) {
        Startup::Release();
        return 1;
    }
    RuntimeExceptionPlus::DebugLog(QStringLiteral("main window shown"));

    const int code = VelmoraApplication::exec();
    Startup::Shutdown();
    return code;
}
