#include <QDir>
#include <QIcon>

#include "Startup.h"
#include "VelmoraApplication.h"
#include "core/ui/Resources.h"
#include "platform/RuntimeExceptionPlus.h"

int main(int argc, char *argv[])
{
    Startup::BeforeApplication();
    VelmoraApplication app(argc, argv);
    VelmoraApplication::setApplicationName(QStringLiteral("Velmora"));
    VelmoraApplication::setOrganizationDomain(QStringLiteral("quenbysoft.com"));
    // Every window, the crash windows included, shows the program's icon.
    const QDir resources(Resources::GetResourceFolder());
    QIcon icon(resources.filePath(QStringLiteral("Velmora128.png")));
    icon.addFile(resources.filePath(QStringLiteral("Velmora128@2x.png")));
    VelmoraApplication::setWindowIcon(icon);
    Startup::InstallCrashHandling();

    // Documents handed over by the file manager arrive as file arguments.
    QStringList documents = VelmoraApplication::arguments();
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
