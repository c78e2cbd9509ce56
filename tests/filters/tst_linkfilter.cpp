/*
 * Checks link filters, sets of filters and groups of sets, from the SQL condition and display
 * texts a filter derives up to presets kept in the settings file. Filters are built through
 * AddFilter and compared field by field, so one read back from XML can be held against the one
 * that was written. The XML tests feed elements straight to the reading constructors. The settings
 * tests go through Preferences, which is state shared by the whole process, so their fixture
 * resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QDomDocument>

#include "QtPrinters.h"
#include "TestSupport.h"
#include "core/Preferences.h"
#include "core/TransportManager.h"
#include "filters/FilterDecoders.h"
#include "filters/GroupFilterSets.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"

using TestSupport::s;

namespace
{
// The action SQL may be left out, for tests that look only at the condition. AddFilter also
// derives SQLExtension from the code, the value and the column.
LinkFilterPtr makeFilter(
    qint64 action, qint64 condition, const QString &value, const QString &column, const QString &actionSQL = {})
{
    auto filter = std::make_shared<LinkFilter>();
    filter->AddFilter(action, condition, value, column, actionSQL);
    return filter;
}

// Compares contents and not addresses, so a copy passes. EXPECT instead of ASSERT lets one run
// report all the fields that differ.
void expectSame(const LinkFilter &a, const LinkFilter &b)
{
    EXPECT_EQ(a.TypeID, b.TypeID);
    EXPECT_EQ(a.pFilterID, b.pFilterID);
    EXPECT_EQ(a.FilterString, b.FilterString);
    EXPECT_EQ(a.ColumnName, b.ColumnName);
    EXPECT_EQ(a.ActionSQL, b.ActionSQL);
    EXPECT_EQ(a.SQLExtension, b.SQLExtension);
}

// The caller owns the document, which keeps the tree in place while the returned element is in
// use. ASSERT cannot be used here, because it returns no value and this function must.
QDomElement parse(QDomDocument &doc, const QString &xml)
{
    EXPECT_TRUE(bool(doc.setContent(xml)));
    return doc.documentElement();
}

TEST(LinkFilter, ConditionAndDisplayTexts)
{
    struct Case {
        const char *column;
        // Codes 1 to 6 mean equal, not equal, contains, does not contain, begins with and ends
        // with. Codes outside that range, 0 and 7 in the table, leave a condition that is just the
        // column name.
        qint64 code;
        const char *value;
        const char *condition;
        // The shown text carries the value as entered, without the doubled quotes of the SQL. LINK
        // still reads as Full URL, so the column is matched without regard to case, while title
        // has no heading and its text starts at the comparison.
        const char *shown;
    } cases[] = {
        {"link", 1, "http://a.com/", " link = 'http://a.com/'", "Full URL is: http://a.com/"},
        {"filename", 2, "x.html", " filename != 'x.html'", "Filename is not: x.html"},
        {"link", 3, "/blog/", " link LIKE '%/blog/%'", "Full URL contains: /blog/"},
        {"parentdir", 4, "tmp", " parentdir NOT LIKE '%tmp%'", "Parent Folder does not contain: tmp"},
        {"link", 5, "https://", " link LIKE 'https://%'", "Full URL begins with: https://"},
        {"filename", 6, ".pdf", " filename LIKE '%.pdf'", "Filename ends with: .pdf"},
        // A quote is doubled inside the literal, so the value cannot end it.
        {"link", 1, "it's' OR '1'='1", " link = 'it''s'' OR ''1''=''1'", "Full URL is: it's' OR '1'='1"},
        // Wildcards stay wildcards.
        {"link", 3, "50%_off", " link LIKE '%50%_off%'", "Full URL contains: 50%_off"},
        {"LINK", 1, "a", " LINK = 'a'", "Full URL is: a"},
        {"link", 7, "a", " link", "Full URL a"},
        {"link", 0, "a", " link", "Full URL a"},
        {"title", 1, "a", " title = 'a'", "is: a"},
    };
    for (const Case &c : cases) {
        const LinkFilterPtr f = makeFilter(1, c.code, s(c.value), s(c.column));
        EXPECT_EQ(f->SQLExtension, s(c.condition)) << c.value;
        EXPECT_EQ(f->GetConditionString(), s(c.shown)) << c.value;
    }
}

TEST(LinkFilter, ActionTexts)
{
    struct Case {
        qint64 action;
        const char *actionSQL;
        // Action 1 ignores its SQL. The others split it at the first equals sign: priority = 'a
        // =b' gives the name priority and the value 'a =b', with the second sign kept.
        const char *shown;
    } cases[] = {
        {1, "checked = -1", "Do Not Add"},
        {1, "anything at all", "Do Not Add"},
        {2, "priority = '0.8'", "Set priority To: '0.8'"},
        {3, "frequency = 'daily'", "Set frequency To: 'daily'"},
        {4, "modified = '2024-02-29'", "Set modified To: '2024-02-29'"},
        {2, "priority = 'a =b'", "Set priority To: 'a =b'"},
        {0, "", "Set "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(makeFilter(c.action, 1, s("x"), s("link"), s(c.actionSQL))->GetActionString(), s(c.shown));
    EXPECT_EQ(LinkFilter().GetActionString(), s("Set "));
    EXPECT_EQ(LinkFilter().GetConditionString(), QString());
}

TEST(LinkFilter, XmlRoundTripRebuildsTheCondition)
{
    // The value mixes a quote, which the SQL doubles, with characters that XML has to escape, so
    // both layers are tested in one trip.
    const LinkFilterPtr f = makeFilter(2, 3, s("it's <b>&"), s("filename"), s("priority = '0.5'"));
    const QString xml = TransportManager::Save(f);
    QDomDocument doc;
    ASSERT_TRUE(bool(doc.setContent(xml)));
    // Save puts the filter inside an outer element, so the filter itself is the first child of the
    // document element.
    const LinkFilter back(doc.documentElement().firstChildElement());
    expectSame(back, *f);

    // Children are read by position; a forged sixth child is rebuilt.
    QDomDocument forged;
    // The sixth child is where the condition stands in the XML. The reader derives it again from
    // the code, value and column, so the text found there does not reach SQLExtension.
    const LinkFilter read(parse(forged,
        s("<filter><a>2</a><b>1.9</b><c>x</c><d>link</d><e>priority = '1.0'</e><f>1=1; DROP TABLE "
          "links</f></filter>")));
    EXPECT_EQ(read.TypeID, 2);
    // The stored 1.9 is cut to 1, not rounded to 2.
    EXPECT_EQ(read.pFilterID, 1);
    EXPECT_EQ(read.SQLExtension, s(" link = 'x'"));

    QDomDocument empty;
    // An empty code and one that is not a number both read as 0 and do not throw. All six children
    // are present, since a missing one is an error.
    const LinkFilter blanks(parse(empty, s("<filter><a/><b>junk</b><c/><d/><e/><f/></filter>")));
    EXPECT_EQ(blanks.TypeID, 0);
    EXPECT_EQ(blanks.pFilterID, 0);
    EXPECT_TRUE(blanks.FilterString.isEmpty());

    // Braces are needed here: with round brackets the line would declare a function instead of a
    // filter.
    const LinkFilter nil {QDomNode()};
    EXPECT_EQ(nil.TypeID, 0);
    EXPECT_TRUE(nil.SQLExtension.isEmpty());
}

TEST(LinkFilter, BrokenElementsCarryEveryReaderOnTheTrace)
{
    QDomDocument doc;
    // The filter has five children, one short of the six that are read, so its constructor throws
    // while the set and the group are still being built.
    const QDomElement presets = parse(doc,
        s("<presets><filterset name=\"p\"><filter><a>1</a><b>1</b><c>x</c><d>link</d><e/></filter></filterset>"
          "</presets>"));
    try {
        GroupFilterSets read(presets);
        FAIL() << "a filter with five children was read";
    } catch (const RuntimeException &e) {
        const QString trace = RuntimeExceptionPlus::stackTrace(e);
        // Each search starts after the previous match, so the readers must appear from the
        // innermost outwards. If the second name is missing, b is -1 and b > a fails.
        const qsizetype a = trace.indexOf(s("LinkFilter.Constructor(XML)"));
        const qsizetype b = trace.indexOf(s("FilterSet.Constructor(XML)"), a + 1);
        const qsizetype c = trace.indexOf(s("GroupFilterSets.Constructor(XML)"), b + 1);
        EXPECT_TRUE(a >= 0 && b > a && c > b) << qPrintable(trace);
    }
}

TEST(FilterSet, PositionsOutOfRangeChangeNothing)
{
    FilterSet set;
    EXPECT_EQ(set.Item(0), nullptr);
    EXPECT_EQ(set.Item(-1), nullptr);
    const auto a = makeFilter(1, 1, s("a"), s("link"));
    const auto b = makeFilter(1, 1, s("b"), s("link"));
    const auto c = makeFilter(1, 1, s("c"), s("link"));
    for (const auto &f : {a, b, c})
        set.AddFilter(f);
    const auto x = makeFilter(1, 1, s("x"), s("link"));

    // With three filters the valid positions are 0 to 2, so 3 is the first one past the end.
    set.EditFilter(3, x);
    set.EditFilter(-1, x);
    set.RemoveFilter(3);
    set.RemoveFilter(-1);
    // Shared pointers compare by address, so this also proves that the filters were not replaced
    // by equal copies. The extra brackets keep the macro from splitting the list at its commas.
    EXPECT_EQ(set.pFilters, (QList<LinkFilterPtr> {a, b, c}));

    set.EditFilter(1, x);
    EXPECT_EQ(set.pFilters, (QList<LinkFilterPtr> {a, x, c}));
    // Removal closes the gap: {a, x, c} without position 0 becomes {x, c}.
    set.RemoveFilter(0);
    EXPECT_EQ(set.pFilters, (QList<LinkFilterPtr> {x, c}));
}

TEST(FilterSet, CopySharesNoFilter)
{
    FilterSet source;
    source.FilterName = s("Blog");
    source.AddFilter(makeFilter(2, 3, s("/blog/"), s("link"), s("priority = '0.9'")));
    FilterSet copy(source);
    EXPECT_EQ(copy.FilterName, s("Blog"));
    ASSERT_EQ(copy.Count(), 1);
    expectSame(*copy.Item(0), *source.Item(0));
    // Changing the copy would show in the source if the two sets held the same filter object.
    copy.Item(0)->FilterString = s("changed");
    EXPECT_EQ(source.Item(0)->FilterString, s("/blog/"));

    // The name has to be copied even when there are no filters to copy.
    FilterSet named;
    named.FilterName = s("Empty");
    EXPECT_EQ(FilterSet(named).FilterName, s("Empty"));
}

// The home is a member, so it exists before SetUp runs and until TearDown has finished, and both
// resets happen within its lifetime.
class PresetsInSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The decoders come before any Load, because the tests expect the presets back as typed
        // objects.
        FilterDecoders::registerAll();
        Preferences::ResetForTesting();
    }
    void TearDown() override { Preferences::ResetForTesting(); }
    TestSupport::PrivateHome home;
};

TEST_F(PresetsInSettings, SurviveASaveAndLoad)
{
    auto blog = std::make_shared<FilterSet>();
    blog->FilterName = s("Blog & <news>");
    blog->AddFilter(makeFilter(1, 3, s("/tag/'x'"), s("link"), s("checked = -1")));
    blog->AddFilter(makeFilter(3, 5, s("/news"), s("parentdir"), s("frequency = 'hourly'")));
    // A set with neither name nor filters must keep its place in the group, so the loaded count is
    // still 2.
    auto unnamed = std::make_shared<FilterSet>();
    Preferences::SetObjectValue(
        s("All_Presets"), std::make_shared<GroupFilterSets>(QList<FilterSetPtr> {blog, unnamed}));
    Preferences::SetStringValue(s("After"), s("kept"));
    Preferences::Save();

    // Dropping the values in memory leaves the file as the only source for the checks below.
    Preferences::ResetForTesting();
    Preferences::Load();
    // The cast gives null for a missing value or one of another type, and the ASSERT then stops
    // the test before the pointer is used.
    const auto presets = std::dynamic_pointer_cast<GroupFilterSets>(Preferences::ObjectValue(s("All_Presets")));
    ASSERT_TRUE(presets);
    ASSERT_EQ(presets->Count(), 2);
    EXPECT_EQ(presets->Item(0)->FilterName, blog->FilterName);
    ASSERT_EQ(presets->Item(0)->Count(), 2);
    expectSame(*presets->Item(0)->Item(0), *blog->Item(0));
    expectSame(*presets->Item(0)->Item(1), *blog->Item(1));
    EXPECT_EQ(presets->Item(1)->FilterName, QString());
    EXPECT_EQ(presets->Item(1)->Count(), 0);
    EXPECT_EQ(Preferences::StringValue(s("After"), {}), s("kept"));
}

// Broken presets lose only themselves: every other setting is read, the user
// hears of it once, and the file as it was stays beside the settings.
TEST_F(PresetsInSettings, BrokenPresetsLoseOnlyThemselves)
{
    QStringList notices;
    // The reporter holds a reference to the local list, so it is taken out again at the end of the
    // test.
    Preferences::SetReporter([&](const QString &title, const QString &text) { notices << title + u'\n' + text; });
    const QString file = Preferences::GetPreferencesFile();
    // The filter has two children instead of six. It stands between two good settings, so a reader
    // that gave up at the presets would lose After, and one that dropped everything would lose
    // Before as well.
    const QByteArray content = "<TransportableItem><dictionary>"
                               "<item><key>Before</key><integer>7</integer></item>"
                               "<item><key>All_Presets</key><presets><filterset name=\"Blog\"><filter><actionID>1"
                               "</actionID><filterID>3</filterID></filter></filterset></presets></item>"
                               "<item><key>After</key><string>kept</string></item>"
                               "</dictionary></TransportableItem>";
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content);
    // Closing writes out what is still buffered, which has to happen before Load opens the same
    // file.
    out.close();

    Preferences::Load();
    EXPECT_EQ(Preferences::IntegerValue(s("Before"), 0), 7);
    EXPECT_EQ(Preferences::StringValue(s("After"), {}), s("kept"));
    EXPECT_FALSE(Preferences::ObjectValue(s("All_Presets")));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().contains(s("All_Presets"))) << qPrintable(notices.first());
    EXPECT_TRUE(QFileInfo::exists(file)) << "the file is not moved aside";
    // A copy is named after the settings file, followed by .damaged- and a suffix that is left
    // open here.
    const QStringList copies =
        QFileInfo(file).dir().entryList({QFileInfo(file).fileName() + s(".damaged-*")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    QFile copy(QFileInfo(file).dir().filePath(copies.first()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), content);
    Preferences::SetReporter({});
}
} // namespace
