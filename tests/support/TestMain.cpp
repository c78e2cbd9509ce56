// Entry point of every test program: the Qt application object the code under
// test expects, and a private home so that no test touches the real user's files.

#include <gtest/gtest.h>

#include <QByteArray>

#if defined(VELMORA_TEST_APP)
#include "app/VelmoraApplication.h"
using TestApplication = VelmoraApplication;
#elif defined(VELMORA_TEST_GUI)
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include "TestSupport.h"

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestSupport::PrivateHome home;
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
