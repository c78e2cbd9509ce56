/*
 * Puts a list of header and item rows through adding, removing, selecting and painting. Each test
 * starts from a new, empty list made by the fixture, changes it through its public calls and
 * compares what comes out: a one-line dump of the rows, a log of signals, or pixels of a grabbed
 * image. Row numbers in the expectations depend on the calls made before them, because an inserted
 * or removed row shifts the rows below it.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "ListTestSupport.h"
#include "core/ui/Resources.h"
#include "ui/controls/cLSTLibraryList.h"
#include "ui/controls/logic/ListColors.h"
#include "ui/controls/logic/cListItem.h"

using namespace ListTestSupport;

namespace
{
class SiteListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The silent reporter goes in before the list is built, so it is already in place for
        // anything reported during construction.
        Resources::SetReporter([](const QString &, const QString &) {});
        list = std::make_unique<cLSTLibraryList>();
    }
    // The reporter outlives a single test, so it is reset here. The list is a member and is
    // destroyed only after this call.
    void TearDown() override { Resources::SetReporter({}); }

    // Rows as "TEXT" for headers and "text" for items, with the tag's text.
    QString rows() const
    {
        QStringList out;
        for (int row = 0; row < list->ListCount(); ++row) {
            QString text = (list->IsHeader(row) ? QStringLiteral("H:") : QString()) + list->Cell(row, 0);
            const QVariant tag = list->CellTag(row, 0);
            // Only string tags are printed: "A" tagged "t1" gives "A/t1", while a nil tag or an
            // object tag leaves the bare text.
            if (tag.userType() == QMetaType::QString)
                text += u'/' + tag.toString();
            out << text;
        }
        return out.join(u',');
    }

    // Declared before the list, so it is destroyed after it.
    Clock clock;
    std::unique_ptr<cLSTLibraryList> list;
};

TEST_F(SiteListTest, HeaderAndItemRows)
{
    // The header is shown in capitals, but lookups ignore letter case, so "websites" finds it.
    list->AddHeader(QStringLiteral("Websites"));
    EXPECT_EQ(rows(), QStringLiteral("H:WEBSITES"));
    EXPECT_TRUE(list->HasHeader(QStringLiteral("websites")));
    EXPECT_FALSE(list->HasHeader(QStringLiteral("other")));
    // The steps build on each other: each one starts from the rows the previous one left, so they
    // cannot be reordered or removed singly.
    const struct {
        const char *name;
        std::function<void()> action;
        const char *expected;
    } steps[] = {
        {"items go first under their header",
            [this] {
                // Both calls insert directly below the header, so B, added last, ends up above A.
                list->AddToHeader(QStringLiteral("Websites"), QStringLiteral("A"), QStringLiteral("t1"));
                list->AddToHeader(QStringLiteral("WEBSITES"), QStringLiteral("B"), QStringLiteral("t2"));
            },
            "H:WEBSITES,B/t2,A/t1"},
        {"an unknown group changes nothing",
            [this] { list->AddToHeader(QStringLiteral("nope"), QStringLiteral("C"), QVariant()); },
            "H:WEBSITES,B/t2,A/t1"},
        {"a second group and a nil tag",
            [this] {
                list->AddHeader(QStringLiteral("Other"));
                list->AddToHeader(QStringLiteral("other"), QStringLiteral("o1"), QVariant());
            },
            "H:WEBSITES,B/t2,A/t1,H:OTHER,o1"},
        {"addItem to the first group goes before the next header",
            [this] { list->addItem(QStringLiteral("first"), true); }, "H:WEBSITES,B/t2,A/t1,first,H:OTHER,o1"},
        {"addItem to no group appends", [this] { list->addItem(QStringLiteral("last"), false); },
            "H:WEBSITES,B/t2,A/t1,first,H:OTHER,o1,last"},
        {"removeItem outside the list",
            [this] {
                // The list holds seven rows here, so -1 and 7 are the nearest positions outside
                // either end.
                list->removeItem(-1);
                list->removeItem(list->ListCount());
            },
            "H:WEBSITES,B/t2,A/t1,first,H:OTHER,o1,last"},
        {"removeItem of a header", [this] { list->removeItem(4); }, "H:WEBSITES,B/t2,A/t1,first,o1,last"},
    };
    for (const auto &step : steps) {
        step.action();
        EXPECT_EQ(rows(), QString::fromLatin1(step.expected)) << step.name;
    }
    // Removing the header at row 4 left its items in place. Row 3 is the item "first", which gets
    // the indent, and row 0 is a header.
    EXPECT_EQ(list->CellAlignmentOffset(3, 0), 20);
    EXPECT_EQ(list->CellType(0, 0), ListboxModel::TypeNormal);
    EXPECT_FALSE(list->IsHeader(-1));
    EXPECT_FALSE(list->IsHeader(99));
}

TEST_F(SiteListTest, HeaderItemsOfAGroup)
{
    // All headers exist before any item does, and the groups are filled out of order, so each
    // insertion has to find its own header. The result is A, a1, B, b1, b2, C, c0, c1.
    for (const char *group : {"A", "B", "C"})
        list->AddHeader(QString::fromLatin1(group));
    list->AddToHeader(QStringLiteral("C"), QStringLiteral("c1"), QVariant());
    list->AddToHeader(QStringLiteral("B"), QStringLiteral("b2"), QStringLiteral("tb2"));
    list->AddToHeader(QStringLiteral("B"), QStringLiteral("b1"), QStringLiteral("tb1"));
    list->AddToHeader(QStringLiteral("A"), QStringLiteral("a1"), QVariant());
    // An item tagged with a cListItem that is no header is an item.
    auto plain = std::make_shared<cListItem>();
    list->AddToHeader(QStringLiteral("C"), QStringLiteral("c0"), QVariant::fromValue(plain));
    EXPECT_FALSE(list->IsHeader(list->IndexOf(QStringLiteral("c0"), 0, 0)));

    // The lists start with one entry each to show that GetHeaderItems appends and does not clear
    // them.
    QStringList texts {QStringLiteral("kept")};
    QVariantList tags {QVariant()};
    list->GetHeaderItems(QStringLiteral("b"), texts, tags);
    EXPECT_EQ(texts.join(u','), QStringLiteral("kept,b1,b2"));
    // A fatal check, because the next line reads index 2. The tags run parallel to the texts: nil,
    // tb1, tb2.
    ASSERT_EQ(tags.size(), 3);
    EXPECT_EQ(tags[2].toString(), QStringLiteral("tb2"));
    list->GetHeaderItems(QStringLiteral("missing"), texts, tags);
    EXPECT_EQ(texts.size(), 3);
    // This header is the last row, so its group ends with the list and adds nothing.
    list->AddHeader(QStringLiteral("Empty"));
    list->GetHeaderItems(QStringLiteral("empty"), texts, tags);
    EXPECT_EQ(texts.size(), 3);
}

TEST_F(SiteListTest, SelectionRulesAndEvents)
{
    list->AddHeader(QStringLiteral("Websites"));
    list->AddToHeader(QStringLiteral("Websites"), QStringLiteral("two.example"), QVariant());
    list->AddToHeader(QStringLiteral("Websites"), QStringLiteral("one.example"), QVariant());
    list->setDefaultRowHeight(24);
    QStringList log;
    // The signals share one log, so its order is the order of emission: Change comes before
    // ItemClicked. Anything emitted while the list is being shown would also land here and fail
    // the first comparison.
    QObject::connect(list.get(), &MegaListbox::Change, list.get(), [&] { log << QStringLiteral("Change"); });
    QObject::connect(list.get(), &cLSTLibraryList::ItemClicked, list.get(),
        [&](int row) { log << QStringLiteral("Clicked%1").arg(row); });
    QObject::connect(list.get(), &cLSTLibraryList::ItemDoubleClicked, list.get(),
        [&](int row) { log << QStringLiteral("Double%1").arg(row); });
    show(*list);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cellPoint(*list, 2, 0));
    EXPECT_EQ(list->ListIndex(), 2);
    EXPECT_EQ(log.join(u' '), QStringLiteral("Change Clicked2"));
    log.clear();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cellPoint(*list, 0, 0));
    EXPECT_EQ(list->ListIndex(), 2) << "a press on a header does nothing";
    EXPECT_TRUE(log.isEmpty());
    // Moving onto the header with the keyboard hands the selection back.
    list->setListIndex(1);
    list->setListIndex(0);
    EXPECT_EQ(list->ListIndex(), 1);
    log.clear();
    // Only the presence of the entry is checked, since a simulated double click also sends an
    // ordinary click first.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cellPoint(*list, 1, 0));
    EXPECT_TRUE(log.contains(QStringLiteral("Double1")));
    // With the remembered row gone the selection is cleared.
    list->removeItem(2);
    list->removeItem(1);
    list->AddToHeader(QStringLiteral("Websites"), QStringLiteral("x"), QVariant());
    list->removeItem(1);
    list->setListIndex(0);
    EXPECT_EQ(list->ListIndex(), -1);
}

TEST_F(SiteListTest, PaintsHeadersItemsAndBackground)
{
    list->AddHeader(QStringLiteral("Websites"));
    list->AddToHeader(QStringLiteral("Websites"), QStringLiteral("https://www.example.com/path"), QVariant());
    list->AddToHeader(QStringLiteral("Websites"), QStringLiteral("http://b.example"), QVariant());
    list->setDefaultRowHeight(24);
    list->setHasHeader(false);
    list->setWidthActual(0, 300);
    show(*list, 320, 200);
    EXPECT_FALSE(list->drawRowBorders);
    list->setListIndex(2);
    // Grabbed after the selection is set, so row 2, the address added first, is painted as
    // selected.
    QImage image = grab(*list);
    const QColor background = ListColors::rgb(0xC8D0D8);
    // x = 250 lies to the right of the texts and y = 12 is the middle of a 24 high row, so the
    // probe meets bare background.
    EXPECT_EQ(cellPixel(*list, image, 0, 0, 250, 12), background);
    EXPECT_EQ(cellPixel(*list, image, 1, 0, 250, 12), background);
    EXPECT_NE(cellPixel(*list, image, 2, 0, 250, 12), background) << "a selected row keeps the selection look";
    // The item text is drawn from x = 30 in the item colour (or its shadow).
    bool dark = false;
    // Glyph edges are blended, so the search looks for at least one pixel of the exact colour and
    // stops at the first.
    for (int x = 30; x < 120 && !dark; ++x) {
        for (int y = 4; y < 20 && !dark; ++y)
            dark = cellPixel(*list, image, 1, 0, x, y) == ListColors::rgb(0x262626);
    }
    EXPECT_TRUE(dark);
    // The header text in its grey.
    bool grey = false;
    for (int x = 0; x < 100 && !grey; ++x) {
        for (int y = 2; y < 22 && !grey; ++y)
            grey = cellPixel(*list, image, 0, 0, x, y) == ListColors::rgb(0x868B99);
    }
    EXPECT_TRUE(grey);
}
} // namespace
