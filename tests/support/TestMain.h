#pragma once

// The body of every test program's main(): the Qt application object the code
// under test expects, and a private home so that no test touches the real
// user's files. TestMain.cpp, TestMainGui.cpp and TestMainApp.cpp each run it
// with their application class.

#include <gtest/gtest.h>

#include <QByteArray>

#include "TestSupport.h"

template<typename Application>
int runTests(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestSupport::PrivateHome home;
    Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
