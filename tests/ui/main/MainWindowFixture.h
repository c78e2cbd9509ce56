#pragma once

// The main window's tests: a private home, the window's resources, hooks that
// record messages and beeps and answer questions as the test says, and a
// window whose closing does not end the run. Afterwards the window, its menu
// bindings, the settings and the hooks are as before.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "TestSupport.h"
#include "core/Preferences.h"
#include "platform/gui/MenuDispatcher.h"
#include "ui/main/WNDMain.h"

class MainWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Preferences::ResetForTesting();
        qputenv("VELMORA_EXECUTABLE_DIR", QFile::encodeName(QFileInfo(QStringLiteral(VELMORA_RESOURCE_DIR)).path()));
        saved = WNDMain::hooks();
        WNDMain::hooks().message = [this](const QString &text) { messages << text; };
        WNDMain::hooks().quit = [] {};
        QApplication::setQuitOnLastWindowClosed(false);
        WNDMain::hooks().beep = [this] { ++beeps; };
        WNDMain::hooks().askYesNo = [this](const QString &text) {
            questions << text;
            return answerYes;
        };
    }
    void TearDown() override
    {
        delete WNDMain::existing();
        MenuDispatcher::clearBindings();
        qunsetenv("VELMORA_EXECUTABLE_DIR");
        Preferences::ResetForTesting();
        WNDMain::hooks() = saved;
    }

    TestSupport::PrivateHome home;
    WNDMain::Hooks saved;
    QStringList messages;
    QStringList questions;
    int beeps = 0;
    bool answerYes = true;
};
