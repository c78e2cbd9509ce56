#include <QMainWindow>

#include "VelmoraApplication.h"
#include "crash/RuntimeExceptionPlus.h"

int main(int argc, char *argv[])
{
    VelmoraApplication app(argc, argv);
    VelmoraApplication::setApplicationName(QStringLiteral("Velmora"));
    VelmoraApplication::setOrganizationDomain(QStringLiteral("quenbysoft.com"));
    VelmoraApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));

    QMainWindow window;
    window.setObjectName(QStringLiteral("WNDMain"));
    window.setWindowTitle(QStringLiteral("Velmora"));
    window.resize(800, 600);
    window.show();
    RuntimeExceptionPlus::DebugLog(QStringLiteral("main window shown"));

    return VelmoraApplication::exec();
}
