#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "TestSupport.h"
#include "platform/SpecialFolders.h"

TEST(SpecialFolders, FollowTheEnvironmentOverrides)
{
    TestSupport::PrivateHome home;
    EXPECT_EQ(SpecialFolders::documents(), home.documents());
    EXPECT_EQ(SpecialFolders::preferences(), home.preferences());
    EXPECT_EQ(SpecialFolders::applicationData(), home.applicationData());
    EXPECT_TRUE(SpecialFolders::temporary().startsWith(home.root()));
}

TEST(SpecialFolders, TemporaryFolderIsPrivate)
{
    TestSupport::PrivateHome home;
    const QString temp = SpecialFolders::temporary();
    ASSERT_FALSE(temp.isEmpty());
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(temp).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_EQ(st.st_uid, getuid());
}

TEST(SpecialFolders, TemporaryFolderRefusesAFolderOthersCanEnter)
{
    TestSupport::PrivateHome home;
    const QString open = home.root() + QStringLiteral("/shared-tmp");
    QDir().mkpath(open);
    chmod(QFile::encodeName(open).constData(), 0777);
    qputenv("VELMORA_TEMP_DIR", QFile::encodeName(open));
    const QString temp = SpecialFolders::temporary();
    EXPECT_NE(temp, open);
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(temp).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST(SpecialFolders, TemporaryFolderWithAMissingTMPDIRGoesToTheCacheFolder)
{
    TestSupport::PrivateHome home;
    const QByteArray savedTmp = qgetenv("TMPDIR");
    const bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    qunsetenv("VELMORA_TEMP_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(home.root() + QStringLiteral("/no such folder")));
    const QString temp = SpecialFolders::temporary();
    if (hadTmp)
        qputenv("TMPDIR", savedTmp);
    else
        qunsetenv("TMPDIR");
    // Not "/velmora-<uid>" at the root of the file system.
    EXPECT_TRUE(temp.startsWith(home.root() + QStringLiteral("/.cache/velmora-"))) << qPrintable(temp);
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(temp).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
}
