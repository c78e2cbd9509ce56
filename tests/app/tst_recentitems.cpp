#include <QFile>
#include <QFileInfo>

#include "AppFixture.h"
#include "app/App.h"
#include "app/RecentItem.h"
#include "app/MenuBar1.h"
#include "platform/gui/MenuItem.h"
#include "ui/main/WNDMain.h"

namespace
{
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// The entries shown in Open Recent, top first (the three fixed items left out).
QStringList shown()
{
    QStringList files;
    for (MenuItem *item : MenuDispatcher::findItem(u"FileOpenRecent"_qs)->children()) {
        if (auto *entry = qobject_cast<RecentItem *>(item))
            files << entry->File;
    }
    return files;
}

using RecentSites = AppFixture;
} // namespace

TEST(RecentItemsFile, RoundTripsPathsAndCutsLongNamesAtACharacterBoundary)
{
    const QString longName = u"/sites/"_qs + QString(200, QChar(0x00E9)) + u" Profile"_qs;
    const QStringList files = {u"/sites/a Profile"_qs, u"/sites/\u6771\u4EAC Profile"_qs, longName};
    const QByteArray data = RecentItems::encode(files);
    const RecentItems::Decoded decoded = RecentItems::decode(data);
    EXPECT_EQ(decoded.files, files);
    EXPECT_FALSE(decoded.truncated);
    // The first entry: length byte, name, big-endian length, path.
    EXPECT_EQ(data.left(12),
        QByteArray("\x09"
                   "a Profile\x00\x00",
            12));
    const QByteArray single = RecentItems::encode({longName});
    const int nameLength = quint8(single.at(0));
    EXPECT_EQ(nameLength, 254) << "255 would split a two-byte character";
    const QByteArray name = single.mid(1, nameLength);
    EXPECT_EQ(QString::fromUtf8(name).toUtf8(), name);
}

TEST(RecentItemsFile, AFileCutShortKeepsTheWholeEntriesBeforeTheCut)
{
    const QByteArray one = RecentItems::encode({u"/a"_qs});
    const QByteArray data = RecentItems::encode({u"/a"_qs, u"/b"_qs, u"/c"_qs});
    const struct {
        qsizetype size;
        QStringList files;
        bool truncated;
    } cases[] = {
        {0, {}, false},
        {1, {}, true},
        {one.size() - 1, {}, true},
        {one.size(), {u"/a"_qs}, false},
        {one.size() + 3, {u"/a"_qs}, true},
        {one.size() + 6, {u"/a"_qs}, true},
        {data.size() - 1, {u"/a"_qs, u"/b"_qs}, true},
        {data.size(), {u"/a"_qs, u"/b"_qs, u"/c"_qs}, false},
    };
    for (const auto &c : cases) {
        const RecentItems::Decoded decoded = RecentItems::decode(data.left(c.size));
        EXPECT_EQ(decoded.files, c.files) << c.size;
        EXPECT_EQ(decoded.truncated, c.truncated) << c.size;
    }
    QByteArray negative = one;
    negative[one.size() - 6] = char(0xFF);
    EXPECT_TRUE(RecentItems::decode(negative).truncated) << "a negative length";
    EXPECT_EQ(RecentItems::decode(RecentItems::encode({u"relative/path"_qs, u"/b"_qs})).files, QStringList({u"/b"_qs}))
        << "an entry that does not resolve is dropped";
}

TEST_F(RecentSites, LoadKeepsNewestFirstInTheListAndTheMenu)
{
    const QStringList files = {u"/sites/A"_qs, u"/sites/B"_qs, u"/sites/C"_qs};
    writeAll(RecentItems::FilePath(), RecentItems::encode(files));
    ASSERT_TRUE(Startup::Run({}));
    EXPECT_EQ(RecentItems::Files(), files);
    EXPECT_EQ(shown(), files) << "the menu lists them in the same order after a restart";

    RecentItems::Add(u"/sites/D"_qs);
    RecentItems::Add(u"/SITES/b"_qs);
    const QStringList now = {u"/SITES/b"_qs, u"/sites/D"_qs, u"/sites/A"_qs, u"/sites/C"_qs};
    EXPECT_EQ(RecentItems::Files(), now) << "the same path in another case moves to the top";
    EXPECT_EQ(shown(), now);

    RecentItems::SaveItems();
    EXPECT_EQ(RecentItems::decode(readAll(RecentItems::FilePath())).files, now);
}

TEST_F(RecentSites, ManyFilesAreKeptAndSameNamesStayApart)
{
    ASSERT_TRUE(Startup::Run({}));
    for (int i = 0; i < 30; ++i)
        RecentItems::Add(u"/sites/"_qs + QString::number(i) + u"/Profile"_qs);
    EXPECT_EQ(RecentItems::Items().size(), 30);
    EXPECT_EQ(RecentItems::Items().at(0)->text(), RecentItems::Items().at(1)->text());
}

TEST_F(RecentSites, ClearMenuEmptiesTheListAndTheFileAtOnce)
{
    writeAll(RecentItems::FilePath(), RecentItems::encode({u"/sites/A"_qs}));
    ASSERT_TRUE(Startup::Run({}));
    MenuDispatcher::setFrontWindowOverride(WNDMain::existing());
    MenuItem *clear = MenuDispatcher::findItem(u"OpenRecentClearMenu"_qs);
    MenuDispatcher::enablePass();
    EXPECT_TRUE(clear->isEnabled());
    MenuDispatcher::dispatch(clear);
    EXPECT_TRUE(RecentItems::Items().isEmpty());
    EXPECT_EQ(MenuDispatcher::findItem(u"FileOpenRecent"_qs)->count(), 3);
    EXPECT_TRUE(QFileInfo::exists(RecentItems::FilePath()));
    EXPECT_EQ(QFileInfo(RecentItems::FilePath()).size(), 0);
    MenuDispatcher::enablePass();
    EXPECT_FALSE(clear->isEnabled());
}

TEST_F(RecentSites, ChoosingAnEntryReopensItAndMovesItToTheTop)
{
    const QString a = makeSite(home.root(), u"A"_qs, u"http://a.example/"_qs);
    const QString b = makeSite(home.root(), u"B"_qs, u"http://b.example/"_qs);
    writeAll(RecentItems::FilePath(), RecentItems::encode({a, b}));
    ASSERT_TRUE(Startup::Run({}));
    MenuDispatcher::setFrontWindowOverride(WNDMain::existing());
    MenuDispatcher::dispatch(RecentItems::Items().at(1));
    EXPECT_EQ(RecentItems::Files(), QStringList({b, a}));
    EXPECT_EQ(shown(), QStringList({b, a}));
    EXPECT_EQ(WNDMain::existing()->GetFolderitem(1), b) << "opened into a new row below the header";
}

TEST_F(RecentSites, NoFileOrAnEmptyFileIsAnEmptyList)
{
    ASSERT_TRUE(Startup::Run({}));
    EXPECT_TRUE(RecentItems::Items().isEmpty());
    Startup::Release();
    writeAll(RecentItems::FilePath(), {});
    ASSERT_TRUE(Startup::Run({}));
    EXPECT_TRUE(RecentItems::Items().isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}
