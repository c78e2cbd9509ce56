#include <gtest/gtest.h>

#include <csignal>

#include <QFile>
#include <QProcess>

#include "TestSupport.h"
#include "app/RecentItems.h"
#include "core/Preferences.h"
#include "crawl/SiteURLS.h"

namespace
{
// Reads the program's output into output until it holds marker (true) or
// the program ends or 30 seconds pass (false).
bool logs(QProcess &velmora, QByteArray &output, const char *marker)
{
    return TestSupport::waitFor(
               [&] {
                   velmora.waitForReadyRead(50);
                   output += velmora.readAll();
                   return output.contains(marker) || velmora.state() == QProcess::NotRunning;
               },
               std::chrono::seconds(30)) &&
        output.contains(marker);
}
} // namespace

// Starts the real program offscreen in a private home, waits for its main
// window and ends it the way a desktop session does.
TEST(Smoke, StartsShowsTheMainWindowAndEndsCleanly)
{
    TestSupport::PrivateHome home;
    QProcessEnvironment env = home.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velmora.*=true"));

    QProcess velmora;
    velmora.setProcessEnvironment(env);
    velmora.setProcessChannelMode(QProcess::MergedChannels);
    velmora.start(QStringLiteral(VELMORA_EXECUTABLE), {});
    ASSERT_TRUE(velmora.waitForStarted(10000));

    QByteArray output;
    ASSERT_TRUE(logs(velmora, output, "main window shown")) << output.constData();

    ::kill(pid_t(velmora.processId()), SIGTERM);
    ASSERT_TRUE(velmora.waitForFinished(15000)) << output.constData();
    output += velmora.readAll();
    EXPECT_EQ(velmora.exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(velmora.exitCode(), 0) << output.constData();
}

// Without a place for the sites folder start-up stops at a message box. A
// desktop session that ends then must still end the program, not leave it
// waiting.
TEST(Smoke, EndsOnSigtermWhileAStartUpMessageIsUp)
{
    TestSupport::PrivateHome home;
    // Plain files where the Documents folder and the home's sites folder would go.
    for (const char *name : {"/plain", "/Velmora Maps"}) {
        QFile file(home.root() + QString::fromUtf8(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QProcessEnvironment env = home.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELMORA_DOCUMENTS_DIR"), home.root() + QStringLiteral("/plain/Documents"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velmora.*=true"));

    QProcess velmora;
    velmora.setProcessEnvironment(env);
    velmora.setProcessChannelMode(QProcess::MergedChannels);
    velmora.start(QStringLiteral(VELMORA_EXECUTABLE), {});
    ASSERT_TRUE(velmora.waitForStarted(10000));
    // The program logs the message just before the box opens.
    QByteArray output;
    ASSERT_TRUE(logs(velmora, output, "message shown:")) << output.constData();
    ASSERT_EQ(velmora.state(), QProcess::Running) << output.constData();

    ::kill(pid_t(velmora.processId()), SIGTERM);
    const bool ended = velmora.waitForFinished(15000);
    if (!ended)
        velmora.kill();
    output += velmora.readAll();
    ASSERT_TRUE(ended) << output.constData();
    EXPECT_EQ(velmora.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(velmora.exitCode(), 0);
}

// Quitting the real program saves the settings (the main window's place
// among them) and the recent sites.
TEST(Smoke, QuittingSavesTheSettingsAndTheRecentSites)
{
    TestSupport::PrivateHome home;
    QProcessEnvironment env = home.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velmora.*=true"));
    QString site;
    {
        SiteURLS db;
        db.NewDB(QStringLiteral("example.com"), home.root());
        db.AddOption(QStringLiteral("CurrentURL"), QStringLiteral("http://example.com/"));
        site = db.DataBaseFile;
        db.SaveDB();
    }
    const QString settings = Preferences::GetPreferencesFile();
    const QString recent = RecentItems::FilePath();
    ASSERT_TRUE(settings.startsWith(home.root())) << settings.toStdString();
    ASSERT_FALSE(QFile::exists(settings));
    ASSERT_FALSE(QFile::exists(recent));

    QProcess velmora;
    velmora.setProcessEnvironment(env);
    velmora.setProcessChannelMode(QProcess::MergedChannels);
    velmora.start(QStringLiteral(VELMORA_EXECUTABLE), {site});
    ASSERT_TRUE(velmora.waitForStarted(10000));
    QByteArray output;
    ASSERT_TRUE(logs(velmora, output, "main window shown")) << output.constData();
    ::kill(pid_t(velmora.processId()), SIGTERM);
    ASSERT_TRUE(velmora.waitForFinished(15000)) << output.constData();
    output += velmora.readAll();
    EXPECT_EQ(velmora.exitCode(), 0) << output.constData();

    QFile saved(settings);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << output.constData();
    EXPECT_TRUE(saved.readAll().contains("Main_Width")) << "the main window's place is saved with the settings";
    QFile recentFile(recent);
    ASSERT_TRUE(recentFile.open(QIODevice::ReadOnly)) << output.constData();
    EXPECT_EQ(RecentItems::decode(recentFile.readAll()).files, QStringList({site}));
}
