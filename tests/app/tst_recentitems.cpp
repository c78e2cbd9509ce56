/*
 * Covers the Open Recent list from its bytes on disk to the menu. The RecentItemsFile tests call
 * encode and decode directly with cut or altered data. The RecentSites tests write the list file
 * first, let Startup::Run load it, then compare the list, the menu and the file. Startup::Release
 * comes before another Run in the same test, so that the next load starts afresh. Messages to the
 * user land in the fixture's list, where an empty list means that nothing was said.
 */
#include <functional>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "AppFixture.h"
#include "app/App.h"
#include "app/RecentItem.h"
#include "app/MenuBar1.h"
#include "platform/UnhandledException.h"
#include "platform/gui/MenuItem.h"
#include "ui/main/WNDMain.h"

namespace
{
using TestSupport::readFile;
using TestSupport::writeFile;

// The entries shown in Open Recent, top first (the three fixed items left out).
QStringList shown()
{
    QStringList files;
    for (MenuItem *item : MenuDispatcher::findItem(u"FileOpenRecent"_qs)->children()) {
        // The cast gives null for the fixed items, which keeps them out of the result.
        if (auto *entry = qobject_cast<RecentItem *>(item))
            files << entry->File;
    }
    return files;
}

using RecentSites = AppFixture;
} // namespace

TEST(RecentItemsFile, RoundTripsPathsAndCutsLongNamesAtACharacterBoundary)
{
    // The name takes 408 bytes in UTF-8, 200 characters of two bytes and 8 for " Profile", more
    // than a one-byte length can hold. Only the stored name is cut; the path has its own longer
    // length field and comes back whole.
    const QString longName = u"/sites/"_qs + QString(200, QChar(0x00E9)) + u" Profile"_qs;
    const QStringList files = {u"/sites/a Profile"_qs, u"/sites/\u6771\u4EAC Profile"_qs, longName};
    const QByteArray data = RecentItems::encode(files);
    const RecentItems::Decoded decoded = RecentItems::decode(data);
    EXPECT_EQ(decoded.files, files);
    EXPECT_FALSE(decoded.damaged);
    // The first entry: length byte, name, big-endian length, path.
    EXPECT_EQ(data.left(12),
        QByteArray("\x09"
                   "a Profile\x00\x00",
            12));
    const QByteArray single = RecentItems::encode({longName});
    const int nameLength = quint8(single.at(0));
    EXPECT_EQ(nameLength, 254) << "255 would split a two-byte character";
    const QByteArray name = single.mid(1, nameLength);
    // A split character would decode to the replacement character and encode to other bytes, so an
    // unchanged round trip proves a clean cut.
    EXPECT_EQ(QString::fromUtf8(name).toUtf8(), name);
}

TEST(RecentItemsFile, AFileCutShortKeepsTheWholeEntriesBeforeTheCut)
{
    const QByteArray one = RecentItems::encode({u"/a"_qs});
    const QByteArray data = RecentItems::encode({u"/a"_qs, u"/b"_qs, u"/c"_qs});
    // The entry for "/a" takes 8 bytes: 1 for the name length, 1 for the name, 4 for the path
    // length and 2 for the path. A cut at 0 or 8 falls between entries and counts as no damage. A
    // cut at 11 falls inside the second entry's path length, and one at 14 just before its path.
    const struct {
        qsizetype size;
        QStringList files;
        bool damaged;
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
        EXPECT_EQ(decoded.damaged, c.damaged) << c.size;
    }
    QByteArray negative = one;
    // Six bytes from the end is the highest byte of the path length, ahead of the other three and
    // the two bytes of the path. Setting its top bit makes the number negative when read as
    // signed.
    negative[one.size() - 6] = char(0xFF);
    EXPECT_TRUE(RecentItems::decode(negative).damaged) << "a negative length";
    EXPECT_EQ(RecentItems::decode(RecentItems::encode({u"relative/path"_qs, u"/b"_qs})).files, QStringList({u"/b"_qs}))
        << "an entry that does not resolve is dropped";
}

// One changed byte costs at most the entry it is in: the reader finds the
// next whole entry and keeps every one after it.
TEST(RecentItemsFile, AChangedByteLosesOnlyItsOwnEntry)
{
    const QStringList files = {
        u"/sites/a Profile"_qs, u"/sites/bb Profile"_qs, u"/sites/ccc Profile"_qs, u"/sites/dddd Profile"_qs};
    const QByteArray data = RecentItems::encode(files);
    // The first entry is encoded alone to learn its size, which is the offset of the second: 1 + 9
    // + 4 + 16 = 30.
    const qsizetype second = RecentItems::encode(files.mid(0, 1)).size();
    // For the second entry this gives 30 + 1 + 10 + 3 = 44, the last of the four big-endian bytes.
    const qsizetype secondPathLength = second + 1 + quint8(data.at(second)) + 3; // low byte of its length
    const QStringList withoutSecond = {files.at(0), files.at(2), files.at(3)};
    // Each case alters its own copy, since replace and insert work in place. The huge length stays
    // positive, so a test for negative numbers alone would let it through. With the changed name
    // byte all lengths still add up, and the damage shows only in a name that no longer matches
    // the end of its path. Junk around whole entries costs none of them but still counts as
    // damage.
    const struct {
        const char *what;
        QByteArray data;
        QStringList files;
    } cases[] = {
        {"name length + 1", QByteArray(data).replace(second, 1, QByteArray(1, char(data.at(second) + 1))),
            withoutSecond},
        {"name length - 1", QByteArray(data).replace(second, 1, QByteArray(1, char(data.at(second) - 1))),
            withoutSecond},
        {"path length + 1",
            QByteArray(data).replace(secondPathLength, 1, QByteArray(1, char(data.at(secondPathLength) + 1))),
            withoutSecond},
        {"path length - 1",
            QByteArray(data).replace(secondPathLength, 1, QByteArray(1, char(data.at(secondPathLength) - 1))),
            withoutSecond},
        {"path length huge", QByteArray(data).replace(secondPathLength - 3, 1, "\x7f"), withoutSecond},
        {"junk between entries", QByteArray(data).insert(second, "\x05junk\xff\xff"), files},
        {"junk at the end", data + "\x03zz", files},
        {"a name byte", QByteArray(data).replace(second + 2, 1, "#"), withoutSecond},
    };
    for (const auto &c : cases) {
        const RecentItems::Decoded decoded = RecentItems::decode(c.data);
        EXPECT_EQ(decoded.files, c.files) << c.what;
        EXPECT_TRUE(decoded.damaged) << c.what;
    }
}

// The list keeps the newest kMaxItems, loaded or added.
TEST_F(RecentSites, TheListIsCapped)
{
    // A longer list of whole entries is no damaged file, however long; its
    // oldest entries go quietly.
    for (const int count : {RecentItems::kMaxItems + 1, 100000}) {
        messages.clear();
        // Drops what the previous round loaded, so that Run reads the file written below.
        Startup::Release();
        QStringList longer;
        qsizetype absolute = 0;
        for (int i = 0; i < count; ++i) {
            // Every third entry, from the second on, is relative and is dropped on loading. Of
            // 100000 entries 66667 are absolute, so the expected size is the smaller of that count
            // and the limit.
            const bool relative = i % 3 == 1;
            longer << (relative ? u"relative/"_qs : u"/sites/"_qs) + QString::number(i) + u" Profile"_qs;
            absolute += relative ? 0 : 1;
        }
        writeFile(RecentItems::FilePath(), RecentItems::encode(longer));
        ASSERT_TRUE(Startup::Run({}));
        EXPECT_EQ(RecentItems::Items().size(), qMin<qsizetype>(absolute, RecentItems::kMaxItems)) << count;
        EXPECT_TRUE(messages.isEmpty()) << count << ": " << qPrintable(messages.value(0));
        // No copy of the file may appear either: dropping relative or surplus entries is not
        // damage.
        EXPECT_TRUE(QDir(home.preferences()).entryList({u"*.damaged-*"_qs}).isEmpty()) << count;
    }
    Startup::Release();
    QStringList files;
    for (int i = 0; i < RecentItems::kMaxItems + 50; ++i)
        files << u"/sites/"_qs + QString::number(i) + u" Profile"_qs;
    writeFile(RecentItems::FilePath(), RecentItems::encode(files));
    ASSERT_TRUE(Startup::Run({}));
    // The file lists the newest first, so keeping the front of it discards the oldest.
    EXPECT_EQ(RecentItems::Files(), files.mid(0, RecentItems::kMaxItems));
    EXPECT_TRUE(messages.isEmpty()) << "a long list is not a damaged one";

    RecentItems::Add(u"/sites/new Profile"_qs);
    ASSERT_EQ(RecentItems::Items().size(), RecentItems::kMaxItems);
    EXPECT_EQ(RecentItems::Files().first(), u"/sites/new Profile"_qs);
    // The new entry takes the first place and pushes out the last one. With a limit of 5, the new
    // entry is followed by files 0 to 3, so the last index is 5 - 2 = 3.
    EXPECT_EQ(RecentItems::Files().last(), files.at(RecentItems::kMaxItems - 2));
    EXPECT_EQ(shown().size(), RecentItems::kMaxItems);
}

// A damaged file: every readable entry is kept, a copy of the file stays
// beside it, the user hears once, and quitting writes the good entries.
TEST_F(RecentSites, ADamagedFileIsCopiedReportedAndKeepsItsEntries)
{
    const QStringList files = {u"/sites/A"_qs, u"/sites/B"_qs, u"/sites/C"_qs};
    QByteArray data = RecentItems::encode(files);
    // The length goes from 1 to 8, so the name swallows the real path length and the start of the
    // path, and "tes/" is then read as an enormous path length. The reader has to find the second
    // entry by itself.
    data[0] = char(data.at(0) + 7); // the first entry's name length
    writeFile(RecentItems::FilePath(), data);
    ASSERT_TRUE(Startup::Run({}));
    EXPECT_EQ(RecentItems::Files(), files.mid(1));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(RecentItems::FilePath())) << qPrintable(messages.first());
    const QStringList copies = QDir(home.preferences()).entryList({u"Velmora Recent Items.damaged-*"_qs});
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(messages.first().contains(copies.first()));
    // The copy must hold the damaged bytes as they were, because the next save replaces the file
    // with the good entries only.
    EXPECT_EQ(readFile(home.preferences() + u'/' + copies.first()), data);

    RecentItems::SaveItems();
    EXPECT_EQ(RecentItems::decode(readFile(RecentItems::FilePath())).files, files.mid(1));
}

// What cannot be read at all is an expected failure: a message naming the
// file, the file moved aside, and start-up goes on with an empty list.
TEST_F(RecentSites, AnUnreadableFileIsMovedAsideWithAMessage)
{
    // Counts errors that reach the general handler. An unreadable list must be dealt with before
    // it gets that far.
    int crashes = 0;
    UnhandledException::setHandler([&crashes](std::exception_ptr) {
        ++crashes;
        return true;
    });
    // A folder cannot be read as a file. A FIFO is worse: opening one for reading normally blocks
    // until a writer appears, so start-up would hang unless the kind of file is looked at first.
    const std::function<void(const QString &)> makers[] = {
        [](const QString &path) { ASSERT_TRUE(QDir().mkpath(path)); },
        [](const QString &path) { ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
    };
    for (const auto &make : makers) {
        messages.clear();
        Startup::Release();
        // Clears out what the previous round moved aside, so that the count of one below belongs
        // to this round.
        QDir(home.preferences()).removeRecursively();
        QDir().mkpath(home.preferences());
        make(RecentItems::FilePath());
        ASSERT_TRUE(Startup::Run({}));
        EXPECT_EQ(crashes, 0);
        EXPECT_TRUE(RecentItems::Items().isEmpty());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().contains(RecentItems::FilePath())) << qPrintable(messages.first());
        // QDir::System is needed for the FIFO, which a listing otherwise leaves out; AllEntries
        // covers the folder.
        EXPECT_EQ(QDir(home.preferences())
                      .entryList({u"Velmora Recent Items.unreadable-*"_qs}, QDir::AllEntries | QDir::System)
                      .size(),
            1);
        // With the obstacle moved away the path is free again, so a new list can be saved there in
        // the same run.
        RecentItems::Add(u"/sites/A"_qs);
        RecentItems::SaveItems();
        EXPECT_EQ(RecentItems::decode(readFile(RecentItems::FilePath())).files, QStringList({u"/sites/A"_qs}));
    }
    UnhandledException::setHandler({});
}

// The list is the user's: saved for the user only, and a save that fails is
// shown with the file and the reason, not only logged.
TEST_F(RecentSites, SavesPrivatelyAndSaysWhenItCannot)
{
    ASSERT_TRUE(Startup::Run({}));
    RecentItems::Add(u"/sites/A"_qs);
    RecentItems::SaveItems();
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(RecentItems::FilePath()).constData(), &st), 0);
    // The mask keeps only the permission bits; 0600 is reading and writing for the owner and
    // nothing for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(messages.isEmpty());

    // A folder in place of the file makes the save fail whatever rights the user running the tests
    // has.
    ASSERT_TRUE(QFile::remove(RecentItems::FilePath()));
    ASSERT_TRUE(QDir().mkpath(RecentItems::FilePath()));
    RecentItems::SaveItems();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(u"could not be saved"_qs)) << qPrintable(messages.first());
    EXPECT_TRUE(messages.first().contains(RecentItems::FilePath())) << qPrintable(messages.first());
    QDir(RecentItems::FilePath()).removeRecursively();
}

TEST_F(RecentSites, LoadKeepsNewestFirstInTheListAndTheMenu)
{
    const QStringList files = {u"/sites/A"_qs, u"/sites/B"_qs, u"/sites/C"_qs};
    writeFile(RecentItems::FilePath(), RecentItems::encode(files));
    ASSERT_TRUE(Startup::Run({}));
    EXPECT_EQ(RecentItems::Files(), files);
    EXPECT_EQ(shown(), files) << "the menu lists them in the same order after a restart";

    // Adding D gives D, A, B, C. The second call matches B without regard to case, removes it and
    // puts the new spelling on top, which gives b, D, A, C.
    RecentItems::Add(u"/sites/D"_qs);
    RecentItems::Add(u"/SITES/b"_qs);
    const QStringList now = {u"/SITES/b"_qs, u"/sites/D"_qs, u"/sites/A"_qs, u"/sites/C"_qs};
    EXPECT_EQ(RecentItems::Files(), now) << "the same path in another case moves to the top";
    EXPECT_EQ(shown(), now);

    RecentItems::SaveItems();
    EXPECT_EQ(RecentItems::decode(readFile(RecentItems::FilePath())).files, now);
}

TEST_F(RecentSites, ManyFilesAreKeptAndSameNamesStayApart)
{
    ASSERT_TRUE(Startup::Run({}));
    // Every path ends in the same file name, so the menu texts are equal and only the full path
    // tells the entries apart.
    for (int i = 0; i < 30; ++i)
        RecentItems::Add(u"/sites/"_qs + QString::number(i) + u"/Profile"_qs);
    EXPECT_EQ(RecentItems::Items().size(), 30);
    EXPECT_EQ(RecentItems::Items().at(0)->text(), RecentItems::Items().at(1)->text());
}

TEST_F(RecentSites, ClearMenuEmptiesTheListAndTheFileAtOnce)
{
    writeFile(RecentItems::FilePath(), RecentItems::encode({u"/sites/A"_qs}));
    ASSERT_TRUE(Startup::Run({}));
    // No window is active in a test run, so the main window is named as the front one before the
    // menu items are enabled and dispatched.
    MenuDispatcher::setFrontWindowOverride(WNDMain::existing());
    MenuItem *clear = MenuDispatcher::findItem(u"OpenRecentClearMenu"_qs);
    // The enabled state is worked out in a pass over the menu, so one is run before each look at
    // it: first with an entry in the list, later with none.
    MenuDispatcher::enablePass();
    EXPECT_TRUE(clear->isEnabled());
    MenuDispatcher::dispatch(clear);
    EXPECT_TRUE(RecentItems::Items().isEmpty());
    // The fixed items remain, Clear Menu among them, so the pointer to it is still good for the
    // check at the end.
    EXPECT_EQ(MenuDispatcher::findItem(u"FileOpenRecent"_qs)->count(), 3);
    EXPECT_TRUE(QFileInfo::exists(RecentItems::FilePath()));
    // Clearing writes the file itself, without a call to SaveItems. The file stays in place with
    // no bytes, which loads as an empty list.
    EXPECT_EQ(QFileInfo(RecentItems::FilePath()).size(), 0);
    MenuDispatcher::enablePass();
    EXPECT_FALSE(clear->isEnabled());
}

TEST_F(RecentSites, ChoosingAnEntryReopensItAndMovesItToTheTop)
{
    // Choosing an entry really opens it, so both paths need a site database behind them.
    const QString a = makeSite(home.root(), u"A"_qs, u"http://a.example/"_qs);
    const QString b = makeSite(home.root(), u"B"_qs, u"http://b.example/"_qs);
    writeFile(RecentItems::FilePath(), RecentItems::encode({a, b}));
    ASSERT_TRUE(Startup::Run({}));
    MenuDispatcher::setFrontWindowOverride(WNDMain::existing());
    // Index 1 is b, the older entry. Opening it swaps the two, in the list and in the menu alike.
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
    writeFile(RecentItems::FilePath(), {});
    ASSERT_TRUE(Startup::Run({}));
    EXPECT_TRUE(RecentItems::Items().isEmpty());
    // Checked once for both starts: neither the missing file nor the one without bytes may produce
    // a message.
    EXPECT_TRUE(messages.isEmpty());
}
