#pragma once

// A private home, the desktop hooks replaced by recorders, and everything the
// shell keeps for the run put back afterwards.

#include <gtest/gtest.h>

#include <QStringList>
#include <QUrl>

#include "TestSupport.h"
#include "app/AppHooks.h"
#include "app/RecentItems.h"
#include "app/Startup.h"
#include "core/Preferences.h"
#include "platform/gui/MenuDispatcher.h"

class AppFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Preferences::ResetForTesting();
        Preferences::SetReporter([this](const QString &title, const QString &) { messages << title; });
        Startup::clearSteps();
        AppHooks::reset();
        AppHooks::Hooks &h = AppHooks::hooks();
        h.message = [this](const QString &text) { messages << text; };
        h.askYesNo = [this](const QString &text) {
            questions << text;
            return answerYes;
        };
        h.chooseFile = [this](const QString &prompt, const QString &folder, const QStringList &filters) {
            dialogs << prompt + u'|' + folder;
            dialogFilters << filters;
            return chosenFile;
        };
        h.openUrl = [this](const QUrl &url) {
            opened << QString::fromUtf8(url.toEncoded());
            return true;
        };
        h.launchFile = [this](const QString &file) {
            launched << file;
            return true;
        };
    }
    void TearDown() override
    {
        MenuDispatcher::setFrontWindowOverride(nullptr);
        Startup::Release();
        MenuDispatcher::clearBindings();
        AppHooks::reset();
        Preferences::ResetForTesting();
    }

    TestSupport::PrivateHome home;
    QStringList messages;
    QStringList questions;
    QStringList dialogs;
    QList<QStringList> dialogFilters;
    QStringList opened;
    QStringList launched;
    bool answerYes = true;
    QString chosenFile;
};
