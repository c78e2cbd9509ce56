/*
 * Drives the window that lists rejected URLs, from a source list through to the reason label, the
 * stored geometry and the double-click hook. The fixture's tests fill a Listbox where they need
 * rows, ask WNDRejectedURLs::instance for a window that copies them, and then act on that copy
 * through LSTErrors. Rows have to be in the source before the window is made, because an open
 * window keeps its snapshot. The window and the ShowInWeb hook outlive a test body, so the fixture
 * closes the one and restores the other each time.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "FitCheck.h"
#include "TestSupport.h"
#include "core/Preferences.h"
#include "platform/gui/Listbox.h"
#include "ui/controls/MegaListbox.h"
#include "ui/dialogs/WNDRejectedURLs.h"

namespace
{
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// A closed window may still await its deletion, so each poll delivers the pending DeferredDelete
// events itself; otherwise they could wait for an event loop that the test never returns to. The
// result is false if current() is still set when waitFor gives up.
bool windowGone()
{
    return TestSupport::waitFor([] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return WNDRejectedURLs::current() == nullptr;
    });
}

class WNDRejectedURLsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window stores its geometry on closing, so without this reset a test would open at
        // the place the one before it left.
        Preferences::ResetForTesting();
        source.setColumnCount(3);
    }
    void TearDown() override
    {
        // A test may have closed the window itself; current() is then null and the wait below ends
        // at once.
        if (WNDRejectedURLs *open = WNDRejectedURLs::current())
            open->close();
        EXPECT_TRUE(windowGone());
        WNDRejectedURLs::ShowInWeb = saved;
    }

    // A row as the main window adds it: the code is the tag of the reason cell.
    void addRejected(const QString &url, const QString &referrer, const QString &reason, const QVariant &code)
    {
        source.AddRows({{url, referrer, reason}});
        // An invalid code leaves the reason cell without a tag, which stands for a row that has no
        // code.
        if (code.isValid())
            source.setCellTag(source.ListCount() - 1, 2, code);
    }

    Listbox source;
    // Copied before the test body runs, so TearDown can drop a hook that captures the body's local
    // variables.
    std::function<void(const QString &, const QString &)> saved = WNDRejectedURLs::ShowInWeb;
};

TEST_F(WNDRejectedURLsTest, SelectingARowShowsTheTextOfItsCode)
{
    // Codes with a text of their own show it; the others show their number without the sign, so -4
    // gives "4" and 10004 gives "10004". A row without a tag counts as 0.
    struct Case {
        QVariant code;
        const char *reason;
    } cases[] = {
        {qint64(404), "The requested URL could not be found."},
        {qint64(-103),
            "Domain for address not found. Make sure your server address is correct and that you are connected to "
            "the Intenet."},
        {qint64(-4), "4"},
        {qint64(-5), "5"},
        {qint64(10002), "Excluded by filter"},
        {qint64(10004), "10004"},
        {QVariant(), "0"},
    };
    for (const Case &c : cases)
        addRejected(s("https://example.com/x"), s("https://example.com/"), s("own text"), c.code);
    WNDRejectedURLs *window = WNDRejectedURLs::instance(nullptr, &source);
    ASSERT_EQ(window->LSTErrors()->ListCount(), int(std::size(cases)));
    EXPECT_EQ(window->LSTErrors()->ListIndex(), -1);
    EXPECT_EQ(window->LBLErrorReason()->text(), QString());
    for (int row = 0; row < int(std::size(cases)); ++row) {
        window->LSTErrors()->setListIndex(row);
        EXPECT_EQ(window->LBLErrorReason()->text(), s(cases[row].reason)) << row;
        // The label's text comes from the tag alone; the reason cell keeps the text it was added
        // with.
        EXPECT_EQ(window->LSTErrors()->Cell(row, 2), s("own text"));
    }
    window->LSTErrors()->setListIndex(-1);
    EXPECT_EQ(window->LBLErrorReason()->text(), QString());
}

TEST_F(WNDRejectedURLsTest, CopiesAHundredThousandRowsOnceWithTheirTags)
{
    // Row i holds page n - i, its code by the page's number: odd 404, even 500.
    const int n = 100000;
    QList<QList<QString>> rows;
    rows.reserve(n);
    // Six padded digits make text order equal number order: row 0 holds 100000 and row 99999 holds
    // 000001. The sort below relies on this.
    for (int i = 0; i < n; ++i)
        rows.append({QStringLiteral("https://example.com/%1").arg(n - i, 6, 10, QLatin1Char('0')),
            s("https://example.com/"), s("Rejected")});
    source.AddRows(std::move(rows));
    // Counts to n, since the rows were moved into the source above.
    for (int i = 0; i < n; ++i)
        source.setCellTag(i, 2, qint64((n - i) % 2 ? 404 : 500));
    WNDRejectedURLs *window = WNDRejectedURLs::instance(nullptr, &source);
    MegaListbox *list = window->LSTErrors();
    ASSERT_EQ(list->ListCount(), n);
    EXPECT_EQ(list->Cell(n - 1, 0), s("https://example.com/000001"));
    EXPECT_EQ(list->CellTag(n - 1, 2).toLongLong(), 404);
    EXPECT_FALSE(list->CellTag(0, 0).isValid());

    // A snapshot: later rows of the main list stay out, the open window is reused.
    addRejected(s("https://example.com/late"), QString(), s("late"), qint64(404));
    EXPECT_EQ(WNDRejectedURLs::instance(nullptr, &source), window);
    EXPECT_EQ(list->ListCount(), n);

    // After sorting, a row shows the reason of the row that now stands there.
    list->setSortedColumn(0);
    // Direction 1 puts the smallest text first, so page 1 (odd, 404) moves to row 0 and page 2
    // (even, 500) to row 1. Reasons looked up by the old row numbers would come out swapped.
    list->setColumnSortDirection(0, 1);
    list->Sort();
    ASSERT_EQ(list->Cell(0, 0), s("https://example.com/000001"));
    list->setListIndex(1);
    EXPECT_EQ(window->LBLErrorReason()->text().left(24), s("Internal server error. T"));
    list->setListIndex(0);
    EXPECT_EQ(window->LBLErrorReason()->text(), s("The requested URL could not be found."));
}

TEST_F(WNDRejectedURLsTest, KeepsItsPlaceAndSizeInTheSettings)
{
    WNDRejectedURLs *window = WNDRejectedURLs::instance(nullptr, &source);
    EXPECT_EQ(window->size(), QSize(617, 300));
    const QRect moved(40, 60, 700, 420);
    window->setGeometry(moved);
    // The columns keep their shares of the list as it grows with the window.
    QCoreApplication::sendPostedEvents();
    const MegaListbox *list = window->LSTErrors();
    // With a viewport of 690 pixels, say, columns 0 and 2 should be near 276 and 138; the
    // tolerance of 2 leaves room for rounding to whole pixels.
    const int width = list->viewport()->width();
    EXPECT_GT(width, 617);
    EXPECT_NEAR(list->columnWidth(0), width * 0.4, 2);
    EXPECT_NEAR(list->columnWidth(2), width * 0.2, 2);
    window->close();
    // The window has to be gone before the last check, or instance() would hand back the old one
    // and prove nothing about the stored values. The default of -1 differs from each expected
    // number, so a missing key shows.
    ASSERT_TRUE(windowGone());
    EXPECT_EQ(Preferences::IntegerValue(WNDRejectedURLs::kTopKey, -1), moved.top());
    EXPECT_EQ(Preferences::IntegerValue(WNDRejectedURLs::kLeftKey, -1), moved.left());
    EXPECT_EQ(Preferences::IntegerValue(WNDRejectedURLs::kWidthKey, -1), moved.width());
    EXPECT_EQ(Preferences::IntegerValue(WNDRejectedURLs::kHeightKey, -1), moved.height());
    EXPECT_EQ(WNDRejectedURLs::instance(nullptr, &source)->geometry(), moved);
}

TEST_F(WNDRejectedURLsTest, DoubleClickOffersTheReferringPage)
{
    QStringList offered;
    // Each call adds two entries, the URL and the message, so a size of 2 below means exactly one
    // call.
    WNDRejectedURLs::ShowInWeb = [&](const QString &url, const QString &message) { offered << url << message; };
    addRejected(s("https://example.com/gone"), s("https://example.com/links.html"), s("Not found"), qint64(404));
    addRejected(s("https://example.com/orphan"), QString(), s("Not found"), qint64(404));
    WNDRejectedURLs *window = WNDRejectedURLs::instance(nullptr, &source);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    MegaListbox *list = window->LSTErrors();
    const auto doubleClickRow = [list](int row) {
        // visualRect answers in viewport coordinates, so the click goes to the viewport and not to
        // the list. The window must be exposed first, so that the rows are laid out.
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    };
    doubleClickRow(0);
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered.at(0), s("https://example.com/links.html"));
    EXPECT_EQ(offered.at(1),
        s("Would you like to open the referring URL in your web browser?\n\nhttps://example.com/links.html"));
    offered.clear();
    // A row without a referrer still asks, with an empty URL and nothing after the blank line.
    doubleClickRow(1);
    EXPECT_EQ(
        offered, QStringList({QString(), s("Would you like to open the referring URL in your web browser?\n\n")}));
    offered.clear();
    list->setListIndex(-1);
    // Called directly with the index -1, the case of no selected row, which must offer nothing.
    window->LSTErrors_DoubleClick(list->ListIndex());
    EXPECT_TRUE(offered.isEmpty());
}

TEST(WNDRejectedURLsLayout, TextFits)
{
    Preferences::ResetForTesting();
    Listbox source;
    EXPECT_EQ(
        FitCheck::problemsAtEveryScale([&] { return WNDRejectedURLs::instance(nullptr, &source); }), QStringList());
}
} // namespace
