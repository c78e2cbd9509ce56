/*
 * Pins down the text functions behind the update check: splitting and comparing version strings,
 * decoding entities, the sentences shown to the user, and building a version text from five
 * numbers. No test here needs a window or a server. The comparison table is best read beside the
 * run table, because the type of a run decides the rows where the numbers do not.
 */
#include <gtest/gtest.h>

#include <vector>

#include "QtPrinters.h"
#include "update/CheckVersionStrings.h"
#include "update/Kaju.h"
#include "update/MacPADVersionCheckSocket.h"

using Feed = MacPADVersionCheckSocket;

TEST(VersionComparison, WorkedExamples)
{
    // The first differing run from the left decides: 3.10 beats 3.9.9 because 10 is greater than
    // 9. Where types differ, a separator beats text, so 1.0.1 is newer than 1.0b. Extra text at
    // the end makes a version older, as in 3.9.9b1, while an extra separator makes it newer, as in
    // 1.0.0 against 1.0.
    const struct {
        const char *offered;
        const char *running;
        bool newer;
    } cases[] = {
        {"3.10", "3.9.9", true},
        {"3.9.9", "3.10", false},
        {"3.9.10", "3.9.9", true},
        {"3.9.9", "3.9.9", false},
        {"3.9.9b1", "3.9.9", false},
        {"3.9.9", "3.9.9b1", true},
        {"1.0.0", "1.0", true},
        {"1.0", "1.0.0", false},
        {"3.9", "3.9.0", false},
        {"2.0b", "2.0a", true},
        {"2.0a", "2.0b", false},
        {"1.0rc1", "1.0b2", true},
        {"10.0", "9.9", true},
        {"1.1", "1.0b5", true},
        {"1.0.1", "1.0b", true},
        {"1.0b10", "1.0b", true},
        {"1.0b", "1.0b10", false},
        {"1..2", "1.2", false},
        {"1.0", "1.00", true},
        {"1.00", "1.0", false},
        {"", "3.9.9", false},
        {"", "", false},
        {"0.1", "", true},
        {" 3.9.10", "3.9.9", false},
        {"3.9.10 ", "3.9.9", true},
        {"3.9.9 ", "3.9.9", false},
        // Beyond 64 bits, numbers still compare by value.
        {"1.99999999999999999999999", "1.99999999999999999999998", true},
        {"1.0000000000000000000000002", "1.3", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Feed::compareVersion(QString::fromUtf8(c.offered), QString::fromUtf8(c.running)), c.newer)
            << c.offered << " against " << c.running;
    }
}

TEST(VersionComparison, RunsAndCharacterClasses)
{
    const struct {
        const char *version;
        std::vector<const char *> runs;
    } cases[] = {
        {"3.9.10b2", {"3", ".", "9", ".", "10", "b", "2"}},
        {"1..2", {"1", ".", ".", "2"}},
        {"rc-1", {"rc-", "1"}},
        {"", {""}},
    };
    for (const auto &c : cases) {
        // The stale entry shows that splitVersion replaces the list instead of appending to it.
        QStringList runs {QStringLiteral("left over")};
        Feed::splitVersion(QString::fromUtf8(c.version), runs);
        QStringList expected;
        for (const char *run : c.runs)
            expected << QString::fromUtf8(run);
        EXPECT_EQ(runs, expected) << c.version;
    }
    // Type 1 is a number, 2 is text and 3 a separator. "0" is a number but "00" is text, which
    // fits 1.0 being newer than 1.00 above.
    const struct {
        const char *text;
        int type;
    } types[] = {{".", 3}, {"0", 1}, {"7", 1}, {"10", 1}, {"00", 2}, {"000", 2}, {"b", 2}, {"-", 2}, {" ", 2}, {"", 2},
        {"\u00e9", 2}};
    for (const auto &t : types)
        EXPECT_EQ(Feed::getCharType(QString::fromUtf8(t.text)), t.type) << t.text;
}

TEST(VersionFeedText, EntitiesAreDecodedOnceInOrder)
{
    // &amp;lt; must end as &lt; and not as a bare bracket, so &amp; has to be decoded after the
    // others. Names match in either case; numeric entities and &apos; stay as they are.
    EXPECT_EQ(Feed::translateEntities(QStringLiteral("&lt;b&GT;New&lt;/b&gt; &quot;x&quot; &amp;lt; &#60; &apos;")),
        QStringLiteral("<b>New</b> \"x\" &lt; &#60; &apos;"));
}

TEST(UpdateTexts, EnglishTextsAsShown)
{
    const QString timeout = CheckVersionStrings::kTimoutWhileDownloading();
    EXPECT_EQ(timeout.size(), 175);
    // The raw text breaks lines with carriage returns; the message that reaches the user has
    // newlines instead.
    EXPECT_TRUE(timeout.startsWith(QStringLiteral("The operation has timed out\r\rThe file could not be downloaded")));
    EXPECT_EQ(CheckVersionStrings::kOf(), QStringLiteral("Of"));
    EXPECT_EQ(CheckVersionStrings::kcancel(QStringLiteral("fr")), QStringLiteral("Cancel"));
    EXPECT_EQ(CheckVersionStrings::kWhichVersion(),
        QStringLiteral("^0 is now available (you have ^1). Would you like to download it now?"));
    EXPECT_EQ(CheckVersionStrings::kCheckForUpdate(), QStringLiteral("Check For Update..."));
    for (const QString &text :
        {CheckVersionStrings::kErrorCheckingForUpdate(), CheckVersionStrings::kErrorCheckingForUpdateMsg(),
            CheckVersionStrings::kNewVersionAvailable(), CheckVersionStrings::kUpdatingApp()})
        EXPECT_FALSE(text.endsWith(u'.')) << text.toStdString();
}

TEST(KajuVersionText, FromFiveNumbers)
{
    // The fourth number picks the stage: 0 gives d, 1 a, 2 b, and 3 puts a non-zero fifth number
    // in brackets. A third number of zero or below is dropped, and an unknown stage such as 7 adds
    // no letter, so 1.5 and 2 become 1.52.
    const struct {
        qint64 v[5];
        const char *text;
    } cases[] = {
        {{3, 9, 9, 3, 43}, "3.9.9 (43)"},
        {{2, 0, 0, 3, 0}, "2.0"},
        {{1, 2, 0, 1, 5}, "1.2a5"},
        {{1, 0, 3, 0, 0}, "1.0.3d0"},
        {{4, 1, 2, 2, 1}, "4.1.2b1"},
        {{1, 5, 0, 7, 2}, "1.52"},
        {{1, 5, -1, 2, -3}, "1.5b-3"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Kaju::VersionStringFor(c.v[0], c.v[1], c.v[2], c.v[3], c.v[4]), QString::fromUtf8(c.text)) << c.text;
    }
}
