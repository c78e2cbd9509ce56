/*
 * Drives Preferences through loading, changing and saving, and checks both the values and the
 * files left on disk. The fixture gives each test a home of its own, clears the shared state and
 * collects what would be reported to the user. Many tests save, reset and load again, so that the
 * values compared come from the file and not from memory. The later ones feed damaged, oversized
 * or deeply nested files and check what is kept, what is moved aside and how often the user is
 * told.
 */
#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include "TestSupport.h"
#include "core/Preferences.h"
#include "core/TransportManager.h"
#include "core/TransportableArray.h"
#include "core/TransportableDictionary.h"
#include "core/TransportableString.h"

namespace
{
// Holds the state a test needs around the process-wide Preferences. The reporter captures this
// fixture, so it has to be taken out before the fixture is destroyed.
class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes before the reporter is set, so that nothing left by an earlier test
        // reaches this one's notices.
        Preferences::ResetForTesting();
        Preferences::SetReporter(
            [this](const QString &title, const QString &text) { notices.append(title + u'\n' + text); });
    }
    void TearDown() override
    {
        Preferences::SetReporter({});
        Preferences::ResetForTesting();
    }

    // The usual place of the settings file. The other one, in the preferences folder, takes
    // precedence when it exists.
    QString dataFile() const { return home.applicationData() + QStringLiteral("/Velmora/com.quenbysoft.velmorix.xml"); }
    QString preferencesFile() const { return home.preferences() + QStringLiteral("/com.quenbysoft.velmorix.xml"); }

    // Creates the folder first, as a test may write before Preferences has made it. The function
    // returns void because ASSERT_TRUE needs that.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that can't be opened reads as empty, so a search for text in it fails as an ordinary
    // expectation.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TestSupport::PrivateHome home;
    // One entry for each report, title and text joined by a line break, so the size tells how
    // often the user was told.
    QStringList notices;
};

// Returns the permission bits, or -1 when the path can't be examined. No real mode is negative, so
// a missing file can't pass for a private one.
int modeOf(const QString &path)
{
    struct stat st;
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}
} // namespace

TEST_F(PreferencesTest, FirstRunGivesDefaultsAndSavesPrivately)
{
    Preferences::Load();
    // Without a file to read, loading leaves -1 here although nothing went wrong for the user. The
    // folder is made all the same, and the defaults given by the caller apply.
    EXPECT_EQ(Preferences::LastError(), -1);
    EXPECT_TRUE(QFileInfo(home.applicationData() + QStringLiteral("/Velmora")).isDir());
    EXPECT_EQ(Preferences::IntegerValue(QStringLiteral("Max_Connections"), 8), 8);

    Preferences::Save();
    EXPECT_EQ(Preferences::LastError(), 0);
    ASSERT_TRUE(QFileInfo::exists(dataFile()));
    // With no setting stored, an empty dictionary is still written, so the next start finds a file
    // it can read.
    EXPECT_TRUE(read(dataFile()).contains("<TransportableItem><dictionary/></TransportableItem>"));
    EXPECT_EQ(modeOf(dataFile()), 0600);
    EXPECT_EQ(modeOf(home.applicationData() + QStringLiteral("/Velmora")), 0700);
}

TEST_F(PreferencesTest, SaveBeforeAnyUseWritesNothing)
{
    // Nothing has been loaded or set since the reset, so there is nothing to save and no file may
    // appear.
    Preferences::Save();
    EXPECT_EQ(Preferences::LastError(), -1);
    EXPECT_FALSE(QFileInfo::exists(dataFile()));
}

TEST_F(PreferencesTest, RoundTripThroughTheFile)
{
    Preferences::SetStringValue(QStringLiteral("Empty"), QString());
    // The angle brackets, ampersand and quotes would break the XML unless they are escaped on
    // writing and restored on reading.
    Preferences::SetStringValue(QStringLiteral("User_Agent"), QStringLiteral("Trevik <&> \"x\""));
    Preferences::SetIntegerValue(QStringLiteral("Main_Top"), -20);
    // This is 2^53 + 1, the first whole number a double can't hold. It would come back as ...992
    // if integers went through a double on the way.
    Preferences::SetIntegerValue(QStringLiteral("Big"), 9007199254740993LL);
    Preferences::SetDoubleValue(QStringLiteral("Default_Priority"), 0.5);
    // Twelve significant digits are needed here; a number format with fewer would lose the
    // fraction or more.
    Preferences::SetDoubleValue(QStringLiteral("Last_Update_Check"), 1797000000.25);
    Preferences::SetBooleanValue(QStringLiteral("Check_Version"), false);
    Preferences::Save();
    ASSERT_EQ(Preferences::LastError(), 0);

    // Empties the memory, so that the values below can come from nowhere but the file.
    Preferences::ResetForTesting();
    Preferences::Load();
    // An empty string is a stored value and not a missing one, so the default "d" must not appear.
    // The key is found in another letter case than it was set in.
    EXPECT_EQ(Preferences::StringValue(QStringLiteral("empty"), QStringLiteral("d")), QString());
    EXPECT_EQ(Preferences::StringValue(QStringLiteral("User_Agent"), {}), QStringLiteral("Trevik <&> \"x\""));
    EXPECT_EQ(Preferences::IntegerValue(QStringLiteral("MAIN_TOP"), 0), -20);
    EXPECT_EQ(Preferences::IntegerValue(QStringLiteral("Big"), 0), 9007199254740993LL);
    EXPECT_EQ(Preferences::DoubleValue(QStringLiteral("Default_Priority"), 0), 0.5);
    EXPECT_EQ(Preferences::DoubleValue(QStringLiteral("Last_Update_Check"), 0), 1797000000.25);
    EXPECT_FALSE(Preferences::BooleanValue(QStringLiteral("Check_Version"), true));
    // Insertion order survives.
    EXPECT_EQ(Preferences::MyDict()->Key(1), QStringLiteral("User_Agent"));
}

TEST_F(PreferencesTest, MismatchedTypesGiveTheDefault)
{
    Preferences::SetStringValue(QStringLiteral("Timeout"), QStringLiteral("7"));
    // A stored string isn't converted, even if it looks like a number: "7" asked for as an integer
    // gives the default 5.
    EXPECT_EQ(Preferences::IntegerValue(QStringLiteral("Timeout"), 5), 5);
    EXPECT_EQ(Preferences::DoubleValue(QStringLiteral("Timeout"), 1.5), 1.5);
    EXPECT_TRUE(Preferences::BooleanValue(QStringLiteral("Timeout"), true));
    // Keys ignore letter case, so this replaces the string under Timeout, type included.
    // Afterwards the integer is found and the string reading falls back to its default.
    Preferences::SetIntegerValue(QStringLiteral("timeout"), 9);
    EXPECT_EQ(Preferences::IntegerValue(QStringLiteral("Timeout"), 5), 9);
    EXPECT_EQ(Preferences::StringValue(QStringLiteral("Timeout"), QStringLiteral("d")), QStringLiteral("d"));
    // A null object may be stored, and reading it as a number gives the default without failing.
    Preferences::SetObjectValue(QStringLiteral("nothing"), nullptr);
    EXPECT_EQ(Preferences::IntegerValue(QStringLiteral("nothing"), 3), 3);
    EXPECT_FALSE(Preferences::ObjectValue(QStringLiteral("absent")));
}

TEST_F(PreferencesTest, StoredObjectsAreSharedWithTheCaller)
{
    auto list = std::make_shared<TransportableArray>();
    Preferences::SetObjectValue(QStringLiteral("Include_List"), list);
    // Appended after the list was handed over. Preferences keeps the same object and not a copy,
    // so the change reaches the saved file without being set again.
    list->Append(std::make_shared<TransportableString>(QStringLiteral(".php")));
    EXPECT_EQ(Preferences::ObjectValue(QStringLiteral("include_list")), list);
    Preferences::Save();
    EXPECT_TRUE(read(dataFile()).contains("<array><string>.php</string></array>"));
}

TEST_F(PreferencesTest, LoadReplacesOnlyWhenAFileExists)
{
    Preferences::SetIntegerValue(QStringLiteral("Delay"), 200);
    Preferences::Load(); // no file yet: unsaved values stay
    EXPECT_EQ(Preferences::IntegerValue(QStringLiteral("Delay"), 125), 200);
    Preferences::Save();
    // From here 200 is in the file and 300 in memory alone, so the load below must bring 200 back.
    Preferences::SetIntegerValue(QStringLiteral("Delay"), 300);
    Preferences::Load(); // a file: unsaved values go
    EXPECT_EQ(Preferences::IntegerValue(QStringLiteral("Delay"), 125), 200);
}

TEST_F(PreferencesTest, FileInThePreferencesFolderWins)
{
    // Both places hold a file with a different Delay, so the number read tells which of them was
    // used.
    write(dataFile(),
        "<TransportableItem><dictionary><item><key>Delay</key><integer>1</integer></item></dictionary>"
        "</TransportableItem>");
    write(preferencesFile(),
        "<TransportableItem><dictionary><item><key>Delay</key><integer>2</integer></item></dictionary>"
        "</TransportableItem>");
    EXPECT_EQ(Preferences::GetPreferencesFile(), preferencesFile());
    Preferences::Load();
    EXPECT_EQ(Preferences::IntegerValue(QStringLiteral("Delay"), 0), 2);
    Preferences::SetIntegerValue(QStringLiteral("Delay"), 3);
    // Saving goes back to the file that was loaded: that one changes to 3 while the other keeps
    // its 1.
    Preferences::Save();
    EXPECT_TRUE(read(preferencesFile()).contains("<integer>3</integer>"));
    EXPECT_TRUE(read(dataFile()).contains("<integer>1</integer>"));
}

TEST_F(PreferencesTest, UnreadableFilesAreMovedAsideOnce)
{
    // A text cut off inside a tag, an empty file, and well-formed XML whose value is a string
    // where a dictionary is needed.
    const QByteArray cases[] = {
        "<TransportableItem><dictionary><item><key>Delay</key><integ",
        "",
        "<TransportableItem><string>not a map</string></TransportableItem>",
    };
    for (const QByteArray &content : cases) {
        // The reset also makes the notice due again. Without it, the second round would be silent,
        // as reports of this kind come once a run.
        Preferences::ResetForTesting();
        notices.clear();
        // Clears away the file moved aside in the previous round, so that the count of one below
        // belongs to this round.
        QDir(home.applicationData() + QStringLiteral("/Velmora")).removeRecursively();
        write(dataFile(), content);

        EXPECT_NO_THROW(Preferences::Load()) << content.constData();
        EXPECT_EQ(Preferences::LastError(), -1);
        EXPECT_EQ(Preferences::IntegerValue(QStringLiteral("Delay"), 125), 125);
        EXPECT_FALSE(QFileInfo::exists(dataFile()));
        const QStringList aside = QDir(home.applicationData() + QStringLiteral("/Velmora"))
                                      .entryList({QStringLiteral("*.unreadable-*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << content.constData();
        // Moving aside keeps the bytes exactly as they were, even for a file that holds nothing.
        EXPECT_EQ(read(home.applicationData() + QStringLiteral("/Velmora/") + aside.first()), content);
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices.first().contains(aside.first()));
        // The closing quote right after .xml makes this match the file's own name and not the
        // beginning of a longer one.
        EXPECT_TRUE(notices.first().contains(QStringLiteral("com.quenbysoft.velmorix.xml\"")));

        // A second bad file in the same run is kept too, without a second notice.
        write(dataFile(), content);
        Preferences::Load();
        EXPECT_EQ(notices.size(), 1);

        // With the bad file out of the way, saving works again and starts a new one.
        Preferences::Save();
        EXPECT_EQ(Preferences::LastError(), 0);
    }
}

TEST_F(PreferencesTest, FailedSaveKeepsTheOldFile)
{
    Preferences::SetIntegerValue(QStringLiteral("Delay"), 1);
    Preferences::Save();
    const QByteArray before = read(dataFile());
    ASSERT_FALSE(before.isEmpty());

    // A file-size limit makes the write fail part-way, even for root.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the size limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write returns an error instead, and that is the path under test.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Copies the old limits and lowers the soft one alone. The hard limit stays, so the old soft
    // limit can be set again without special rights.
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // A hundred thousand characters go far beyond the 4096 bytes allowed, so the write stops
    // before the end.
    Preferences::SetStringValue(QStringLiteral("Huge"), QString(100000, u'x'));
    Preferences::Save();
    // The limit holds for the whole process, so it is lifted before the checks below run, and a
    // failed check can't leave it in place.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(Preferences::LastError(), -1);
    EXPECT_EQ(read(dataFile()), before);
    // The old file must be the only one in the folder: a half-written temporary file left behind
    // would make the count two.
    EXPECT_EQ(QDir(home.applicationData() + QStringLiteral("/Velmora")).entryList(QDir::Files).size(), 1);
    // The user hears of it, with the file.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().contains(QStringLiteral("could not be saved"))) << qPrintable(notices.first());
    EXPECT_TRUE(notices.first().contains(dataFile())) << qPrintable(notices.first());
}

// A hand-edited file keeps every setting it holds: comments and processing
// instructions anywhere are skipped, and so are elements the reader does not
// know, with the rest of the file read.
TEST_F(PreferencesTest, HandEditedFilesKeepTheirSettings)
{
    const QByteArray item = "<item><key>Delay</key><integer>7</integer></item>";
    const QByteArray list = "<item><key>Var_Strip_List</key><array><string>sid</string><!-- x --><string>pid</string>"
                            "</array></item>";
    // Each file holds Delay as 7 and a list with sid and pid, with something extra before,
    // between, inside or after them. The same checks can therefore run on every one.
    const QByteArray cases[] = {
        "<?xml version=\"1.0\"?><!-- saved by hand --><TransportableItem><!-- note --><dictionary>" + item + list +
            "</dictionary></TransportableItem>",
        "<TransportableItem><?editor keep?><dictionary><!-- a --><item><!-- b --><key><!-- c -->Delay</key><!-- d "
        "--><integer><!-- e -->7</integer></item>" +
            list + "</dictionary></TransportableItem>",
        "<TransportableItem><dictionary><note>kept for later</note>" + item + list +
            "<item><key>Future</key><gadget>1</gadget></item></dictionary></TransportableItem>",
        // An element before the value is passed over as one inside is.
        "<TransportableItem><future version=\"4\"/><dictionary>" + item + list + "</dictionary></TransportableItem>",
        "<TransportableItem><dictionary>" + item +
            "<item><key>Var_Strip_List</key><array><string>sid</string>"
            "<string>pid</string></array></item></dictionary><!-- trailing --></TransportableItem><!-- end -->",
    };
    for (const QByteArray &content : cases) {
        SCOPED_TRACE(content.constData());
        Preferences::ResetForTesting();
        write(dataFile(), content);
        Preferences::Load();
        EXPECT_EQ(Preferences::IntegerValue(QStringLiteral("Delay"), 125), 7);
        const auto strip =
            std::dynamic_pointer_cast<TransportableArray>(Preferences::ObjectValue(QStringLiteral("Var_Strip_List")));
        ASSERT_TRUE(strip);
        // pid comes after the comment in the second position of the list, so finding it shows that
        // reading went on past the interruption.
        EXPECT_TRUE(strip->HasString(QStringLiteral("pid")));
        // Nothing clears the notices between rounds, so this also covers the files before. Unknown
        // elements are no reason to bother the user or to move the file.
        EXPECT_TRUE(notices.isEmpty());
        EXPECT_TRUE(QFileInfo::exists(dataFile()));
        // A value of a kind nobody here knows is written back as it was.
        Preferences::Save();
        // Both sides are true or false together: the gadget entry must be in the saved file
        // exactly when the original had one.
        EXPECT_EQ(read(dataFile()).contains("<item><key>Future</key><gadget>1</gadget></item>"),
            content.contains("<gadget>"));
    }
}

// A value that cannot be read, or text that is not UTF-8, loses only itself:
// the rest is read, the user is told once, and the file as it was is kept
// beside it before a save could write over it.
TEST_F(PreferencesTest, OneUnreadableValueLosesOnlyItself)
{
    // A nest of 105 arrays costs this one entry. The 40,000 levels used further down make the
    // whole file unreadable instead.
    const QByteArray tooDeep = "<item><key>Deep</key>" + QByteArray("<array>").repeated(105) +
        QByteArray("</array>").repeated(105) + "</item>";
    // The last member is a fragment the notice must contain, so the user learns which entry or
    // which trouble is meant. Delay stands before the bad entry in the first file and after it in
    // the others, so reading has to go on past it.
    const struct {
        const char *name;
        QByteArray content;
        const char *says;
    } cases[] = {
        {"nested too deep",
            "<TransportableItem><dictionary><item><key>Delay</key><integer>7</integer></item>" + tooDeep +
                "</dictionary></TransportableItem>",
            "Deep"},
        {"an entry without a key",
            "<TransportableItem><dictionary><item><integer>1</integer></item><item><key>Delay</key><integer>7"
            "</integer></item></dictionary></TransportableItem>",
            "no key"},
        {"not UTF-8",
            "<TransportableItem><dictionary><item><key>Name</key><string>caf\xE9</string></item><item><key>Delay"
            "</key><integer>7</integer></item></dictionary></TransportableItem>",
            "UTF-8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::ResetForTesting();
        notices.clear();
        const QString folder = home.applicationData() + QStringLiteral("/Velmora");
        QDir(folder).removeRecursively();
        write(dataFile(), c.content);

        Preferences::Load();
        EXPECT_EQ(Preferences::IntegerValue(QStringLiteral("Delay"), 125), 7);
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices.first().contains(QString::fromUtf8(c.says))) << qPrintable(notices.first());
        // A file that could be read in part is copied under a "damaged" name, and one that
        // couldn't be read at all is moved under an "unreadable" name.
        const QStringList copies = QDir(folder).entryList({QStringLiteral("*.damaged-*")}, QDir::Files);
        ASSERT_EQ(copies.size(), 1);
        EXPECT_TRUE(notices.first().contains(copies.first()));
        // The copy must hold the original bytes, because the next save leaves out what couldn't be
        // read.
        EXPECT_EQ(read(folder + u'/' + copies.first()), c.content);

        // Told once a run; the next save writes what was read.
        Preferences::Load();
        EXPECT_EQ(notices.size(), 1);
        Preferences::Save();
        EXPECT_EQ(Preferences::LastError(), 0);
        EXPECT_TRUE(read(dataFile()).contains("<integer>7</integer>"));
    }
}

// A file whose only values nobody knows would leave nothing of it: it is kept
// aside and reported like any other unreadable file.
TEST_F(PreferencesTest, UnknownRootElementIsMovedAsideAndReported)
{
    // Both elements are unknown and no dictionary follows. The earlier test with an unknown
    // element in front of the dictionary still finds its settings, so it is the missing dictionary
    // that counts here.
    write(dataFile(), "<TransportableItem><future/><later/></TransportableItem>");
    Preferences::Load();
    EXPECT_EQ(Preferences::LastError(), -1);
    EXPECT_EQ(Preferences::IntegerValue(QStringLiteral("Delay"), 125), 125);
    EXPECT_FALSE(QFileInfo::exists(dataFile()));
    EXPECT_EQ(notices.size(), 1);
}

// Every character XML 1.0 cannot carry, in values and keys, reads back as it
// was written, and the file stays well-formed.
TEST_F(PreferencesTest, EveryCharacterRoundTrips)
{
    QList<char16_t> units;
    // Of the control characters below 0x20, XML 1.0 allows just tab, line feed and carriage
    // return, and a parser turns a plain carriage return into a line feed. These need an escaped
    // form to come back unchanged.
    for (char16_t u = 1; u < 0x20; ++u)
        units.append(u);
    // Two code points XML excludes, then the first and last of the high and low surrogates, which
    // mean nothing without a partner. The backslash is here because text that looks like an escape
    // has to be told from a real one.
    units << 0xFFFE << 0xFFFF << 0xD800 << 0xDBFF << 0xDC00 << 0xDFFF << u'\\';
    QStringList values;
    // The letters on both sides keep a single surrogate from meeting a partner.
    for (const char16_t u : units)
        values << u"a" + QString(QChar(u)) + u"b";
    values << QStringLiteral("\\u0041 and \\\\") << QStringLiteral("\\u0041\x01") << QStringLiteral("\U0001F600\x02")
           << QString(QChar(0xD83D)) + QStringLiteral("\\");
    for (int i = 0; i < values.size(); ++i) {
        Preferences::SetStringValue(u"v" + QString::number(i), values.at(i));
        // Uses the same text as part of a key, with its index as the value, so keys go through the
        // same test as strings.
        Preferences::SetIntegerValue(u"k" + values.at(i), i);
    }
    Preferences::Save();
    ASSERT_EQ(Preferences::LastError(), 0);
    // A parser that shares no code with the Preferences reader judges whether the file is
    // well-formed.
    QDomDocument document;
    EXPECT_TRUE(document.setContent(read(dataFile())));

    Preferences::ResetForTesting();
    Preferences::Load();
    EXPECT_TRUE(notices.isEmpty());
    for (int i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        // Neither "lost" nor the -1 below occurs among the stored values, so a missing key can't
        // pass as a match.
        EXPECT_EQ(Preferences::StringValue(u"v" + QString::number(i), QStringLiteral("lost")), values.at(i));
        EXPECT_EQ(Preferences::IntegerValue(u"k" + values.at(i), -1), i);
    }
}

// Nesting far beyond any real setting fails the file cleanly, reading and
// writing, instead of exhausting the stack.
TEST_F(PreferencesTest, DeepNestingFailsCleanly)
{
    // Puts the given number of arrays into one another, and Delay after them, so Delay is found
    // only if the reader gets past the nest.
    const auto nested = [](int depth) -> QByteArray {
        return "<TransportableItem><dictionary><item><key>Deep</key>" + QByteArray("<array>").repeated(depth) +
            QByteArray("</array>").repeated(depth) + "</item><item><key>Delay</key><integer>7</integer></item>" +
            "</dictionary></TransportableItem>";
    };
    // The dictionary around the arrays is a container too, so this many arrays bring the total to
    // kMaxNestingDepth.
    write(dataFile(), nested(TransportManager::kMaxNestingDepth - 1));
    Preferences::Load();
    EXPECT_EQ(Preferences::IntegerValue(QStringLiteral("Delay"), 125), 7) << "the deepest file that is accepted";

    write(dataFile(), nested(40000));
    Preferences::Load();
    EXPECT_FALSE(QFileInfo::exists(dataFile()));
    // One notice for both loads: the first file was accepted without a word, and the second was
    // moved aside.
    EXPECT_EQ(notices.size(), 1);

    // Built in memory, too deep to read back: not written, the file kept.
    Preferences::ResetForTesting();
    Preferences::SetIntegerValue(QStringLiteral("Delay"), 3);
    Preferences::Save();
    const QByteArray saved = read(dataFile());
    // Only the outermost array is handed to Preferences. The variable then moves inward, and each
    // array is kept alive by the one that holds it.
    auto deep = std::make_shared<TransportableArray>();
    Preferences::SetObjectValue(QStringLiteral("Deep"), deep);
    for (int i = 0; i < 10000; ++i) {
        auto inner = std::make_shared<TransportableArray>();
        deep->Append(inner);
        deep = inner;
    }
    Preferences::Save();
    // The depth is checked on writing as well, since a file written this deep couldn't be loaded
    // at the next start.
    EXPECT_EQ(Preferences::LastError(), -1);
    EXPECT_EQ(read(dataFile()), saved);
}

// Only a regular file of sensible size is read: a FIFO would block start-up
// and a huge file would take many times its size in memory.
TEST_F(PreferencesTest, OnlyRegularFilesOfSensibleSizeAreRead)
{
    const QString folder = home.applicationData() + QStringLiteral("/Velmora");
    // Each maker puts something else at the path of the settings file: a FIFO, a folder, and a
    // regular file with a value of 5,242,880 bytes. An ASSERT that fails in a lambda ends that
    // lambda alone.
    const std::function<void()> makers[] = {
        [this] { ASSERT_EQ(mkfifo(QFile::encodeName(dataFile()).constData(), 0600), 0); },
        [this] { ASSERT_TRUE(QDir().mkpath(dataFile())); },
        [this] {
            write(dataFile(),
                "<TransportableItem><dictionary><item><key>Big</key><string>" + QByteArray(5 * 1024 * 1024, 'x') +
                    "</string></item></dictionary></TransportableItem>");
        },
    };
    for (const auto &make : makers) {
        Preferences::ResetForTesting();
        notices.clear();
        // Removes whatever the previous round moved aside, then the folder is made again because
        // the FIFO needs it to exist.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        make();
        // Opening a FIFO for reading waits for a writer, and none comes here. Unless the kind of
        // file is checked before it is opened, the test would hang at this call.
        Preferences::Load();
        EXPECT_EQ(Preferences::LastError(), -1);
        EXPECT_FALSE(QFileInfo::exists(dataFile()));
        // QDir::System is needed to list the FIFO, and AllEntries to include the folder. With
        // QDir::Files alone, those two rounds would count nothing.
        EXPECT_EQ(
            QDir(folder).entryList({QStringLiteral("*.unreadable-*")}, QDir::AllEntries | QDir::System).size(), 1);
        EXPECT_EQ(notices.size(), 1);
    }
}
