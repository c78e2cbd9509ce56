/*
 * Checks the tables and settings that GLOBALS hands out: the link expressions by tag, the list
 * settings that come from Preferences or from built-in defaults, and the scanning state. Tests
 * that touch Preferences use a fixture that resets it on both sides, because its contents are
 * shared by the whole process. The scanning test plugs a fake worker into the global pointer and
 * takes it out again.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/GLOBALS.h"
#include "core/Preferences.h"
#include "core/TransportableArray.h"
#include "core/TransportableInteger.h"
#include "core/TransportableString.h"

namespace
{
// Builds a list in the form Preferences stores, one TransportableString for each entry and in the
// same order.
std::shared_ptr<TransportableArray> stringList(const QStringList &entries)
{
    auto list = std::make_shared<TransportableArray>();
    for (const QString &entry : entries)
        list->Append(std::make_shared<TransportableString>(entry));
    return list;
}

class GlobalsTest : public ::testing::Test
{
protected:
    void SetUp() override { Preferences::ResetForTesting(); }
    void TearDown() override { Preferences::ResetForTesting(); }
};

// Lets the test set the scanning answer by hand, without starting a thread.
class FakeWorker final : public CollectThreadBase
{
public:
    bool IsScanning() const override { return scanning; }
    bool scanning = false;
};
} // namespace

TEST(Globals, EachBuiltInTagFindsTheLinkOfItsAttribute)
{
    // The tag's text as a page holds it, and the link its expression takes
    // out (second group), read as the link extraction reads it.
    const struct {
        const char *tag;
        const char *text;
        const char *link;
    } cases[] = {
        {"a", R"(<a href="page.html">)", "page.html"},
        {"A", R"(<A HREF='Page 2.html'>)", "Page 2.html"},
        {"a", R"(<a class="x" href=plain.html>)", "plain.html"},
        {"AREA", R"(<area shape="rect" href = "map.html">)", "map.html"},
        {"frame", R"(<frame src="left.html">)", "left.html"},
        {"IFrame", R"(<iframe src='inner.html'>)", "inner.html"},
        {"meta", R"(<meta http-equiv="refresh" content="0;url=next.html">)", "next.html"},
        {"LINK", R"(<link rel="alternate" href="feed.rss"/>)", "feed.rss"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // HasTag returns the pattern as text, so the options have to be supplied here. Without
        // case folding the HREF and IFrame rows would depend on the spelling in the table.
        const QRegularExpression expression(GLOBALS::HasTag(QString::fromUtf8(c.tag)),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        ASSERT_TRUE(expression.isValid());
        EXPECT_EQ(expression.match(QString::fromUtf8(c.text)).captured(2), QString::fromUtf8(c.link));
    }
    // A tag outside the table has no expression, and every tag of the table has one.
    EXPECT_TRUE(GLOBALS::HasTag(QStringLiteral("img")).isEmpty());
    // Looks each key up in capitals, which shows that the lookup ignores letter case for the whole
    // table.
    for (auto it = GLOBALS::TagsToScan().cbegin(); it != GLOBALS::TagsToScan().cend(); ++it)
        EXPECT_EQ(GLOBALS::HasTag(it.key().toUpper()), it.value()) << it.key().toStdString();
}

TEST_F(GlobalsTest, ListSettingsFallBackToTheBuiltInLists)
{
    QStringList list;
    GLOBALS::GetIncludeExtensions(list);
    EXPECT_EQ(list, GLOBALS::BuiltInIncludeList());
    EXPECT_EQ(list.size(), 14);
    EXPECT_EQ(list.first(), QStringLiteral(".html"));
    EXPECT_EQ(list.last(), QStringLiteral(".xml"));

    // The function appends to the list it is given instead of replacing it: one own entry plus the
    // 14 built-in ones make 15, with the own entry still first.
    QStringList withEntry {QStringLiteral(".own")};
    GLOBALS::GetIncludeExtensions(withEntry);
    EXPECT_EQ(withEntry.size(), 15);
    EXPECT_EQ(withEntry.first(), QStringLiteral(".own"));

    EXPECT_EQ(GLOBALS::GetVarsToStrip().size(), 9);
    EXPECT_EQ(GLOBALS::GetVarsToStrip().last(), QStringLiteral("XTCsid"));
}

TEST_F(GlobalsTest, StoredListsReplaceTheBuiltInOnes)
{
    struct Case {
        QStringList stored;
        QStringList expected;
    };
    // A stored list replaces the built-in one completely, even with a single entry. A stored empty
    // list counts as no setting and brings the built-in list back.
    const Case cases[] = {
        {{QStringLiteral(".html"), QStringLiteral(".php")}, {QStringLiteral(".html"), QStringLiteral(".php")}},
        {{QStringLiteral(".php")}, {QStringLiteral(".php")}},
        {{}, GLOBALS::BuiltInIncludeList()},
    };
    for (const Case &c : cases) {
        Preferences::SetObjectValue(QStringLiteral("Include_List"), stringList(c.stored));
        QStringList list;
        GLOBALS::GetIncludeExtensions(list);
        EXPECT_EQ(list, c.expected);
    }
    auto mixed = stringList({QStringLiteral("sid")});
    // An entry that isn't a string is still used, in its text form: the integer 42 is read as
    // "42".
    mixed->Append(std::make_shared<TransportableInteger>(42));
    Preferences::SetObjectValue(QStringLiteral("Var_Strip_List"), mixed);
    EXPECT_EQ(GLOBALS::GetVarsToStrip(), QStringList({QStringLiteral("sid"), QStringLiteral("42")}));
}

TEST(Globals, ScanStateAndFlags)
{
    EXPECT_FALSE(GLOBALS::IsScanning());
    FakeWorker worker;
    // The global pointer refers to an object on this function's stack, so it must be null again
    // before the test returns. A worker that is present but idle doesn't count as scanning.
    GLOBALS::CollectThread = &worker;
    EXPECT_FALSE(GLOBALS::IsScanning());
    worker.scanning = true;
    EXPECT_TRUE(GLOBALS::IsScanning());
    GLOBALS::CollectThread = nullptr;
    EXPECT_FALSE(GLOBALS::IsScanning());

    EXPECT_EQ(GLOBALS::BoolToInt(true), 1);
    EXPECT_EQ(GLOBALS::BoolToInt(false), 0);
    for (qint64 v : {1, 2})
        EXPECT_TRUE(GLOBALS::IntToBool(v));
    // Only numbers above zero are true, so -1 reads as false, unlike in a plain C++ conversion.
    for (qint64 v : {0, -1})
        EXPECT_FALSE(GLOBALS::IntToBool(v));
}
