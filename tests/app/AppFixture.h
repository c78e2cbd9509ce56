#pragma once

// A private home, the desktop hooks replaced by recorders, and everything the
// shell keeps for the run put back afterwards.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include "TestSupport.h"
#include "app/AppHooks.h"
#include "app/RecentItems.h"
#include "app/Startup.h"
#include "core/Preferences.h"
#include "crawl/SiteURLS.h"
#include "platform/gui/MenuDispatcher.h"

// A site database "<name> Profile" in `folder` for the address `url`, as a scan leaves it.
inline QString makeSite(const QString &folder, const QString &name, const QString &url)
{
    SiteURLS db;
    db.NewDB(name, folder);
    db.AddOption(QStringLiteral("CurrentURL"), url);
    const QString file = db.DataBaseFile;
    db.SaveDB();
    return file;
}

class AppFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Preferences::ResetForTesting();
        // The program's pictures: the main window's lists draw them.
        qputenv("VELMORA_EXECUTABLE_DIR", QFile::encodeName(QFileInfo(QStringLiteral(VELMORA_RESOURCE_DIR)).path()));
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
        qunsetenv("VELMORA_EXECUTABLE_DIR");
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
