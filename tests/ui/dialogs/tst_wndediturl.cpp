#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "FitCheck.h"
#include "TestSupport.h"
#include "ui/controls/TextAreaUndo.h"
#include "ui/dialogs/SelectDateBevel.h"
#include "ui/dialogs/WNDEditURL.h"

namespace
{
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

const QString kSite = s("https://www.example.com/");

// Runs `inside` while the editor waits.
void during(const std::function<void(WNDEditURL *)> &inside)
{
    QTimer::singleShot(0, [inside] {
        QPointer<WNDEditURL> editor = WNDEditURL::instance();
        inside(editor);
        // A step that left the editor open must not hang the test.
        if (editor && editor->isVisible())
            editor->close();
    });
}

bool editorGone()
{
    return TestSupport::waitFor([] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::none_of(windows.cbegin(), windows.cend(), [](QWidget *w) { return qobject_cast<WNDEditURL *>(w); });
    });
}

class WNDEditURLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main.resize(800, 600);
        main.show();
    }
    void TearDown() override { EXPECT_TRUE(editorGone()) << "an editor outlives its use"; }
    QWidget main;
};

TEST_F(WNDEditURLTest, AddingHandsBackWhatWasEntered)
{
    bool okAtFirst = true;
    bool okWithBlanks = false;
    bool okCleared = true;
    during([&](WNDEditURL *e) {
        okAtFirst = e->BTNOK()->isEnabled();
        QTest::keyClicks(e->TXTURL(), s("  "));
        okWithBlanks = e->BTNOK()->isEnabled();
        e->TXTURL()->clear();
        okCleared = e->BTNOK()->isEnabled();
        e->TXTURL()->setPlainText(s(" https://example.com/new.html\n"));
        QTest::mouseClick(e->BTNOK(), Qt::LeftButton);
    });
    const std::optional<URLitem> u = WNDEditURL::askAdd(&main, kSite);
    EXPECT_FALSE(okAtFirst);
    EXPECT_TRUE(okWithBlanks) << "blanks count as text for OK";
    EXPECT_FALSE(okCleared);
    ASSERT_TRUE(u.has_value());
    EXPECT_EQ(u->URL, s("https://example.com/new.html"));
    EXPECT_EQ(u->Priority, QString());
    EXPECT_EQ(u->Frequency, QString());
    EXPECT_EQ(u->ModifiedDate, QString());
    EXPECT_FALSE(u->InternalDate.has_value());
    EXPECT_EQ(u->ID, 0);
}

TEST_F(WNDEditURLTest, OKRefusesWhatTheSiteCannotHoldAndSaysWhy)
{
    QString reason;
    bool stayedOpen = false;
    during([&](WNDEditURL *e) {
        e->TXTURL()->setPlainText(s("https://elsewhere.org/page"));
        QTest::mouseClick(e->BTNOK(), Qt::LeftButton);
        stayedOpen = e->isVisible();
        reason = e->lblProblem()->text();
        e->TXTURL()->setPlainText(s("https://example.com/page"));
        EXPECT_EQ(e->lblProblem()->text(), QString()) << "the reason goes with the next change";
        QTest::mouseClick(e->BTNOK(), Qt::LeftButton);
    });
    const std::optional<URLitem> u = WNDEditURL::askAdd(&main, kSite);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(reason.contains(s("not inside the site"))) << qPrintable(reason);
    ASSERT_TRUE(u.has_value());
    EXPECT_EQ(u->URL, s("https://example.com/page"));
}

TEST_F(WNDEditURLTest, OKRefusesAnAddressAnotherPageHas)
{
    QString reason;
    bool stayedOpen = false;
    during([&](WNDEditURL *e) {
        e->TXTURL()->setPlainText(s("HTTPS://Example.com/taken.html"));
        QTest::mouseClick(e->BTNOK(), Qt::LeftButton);
        stayedOpen = e->isVisible();
        reason = e->lblProblem()->text();
        e->TXTURL()->setPlainText(s("HTTPS://Example.com/Free.html"));
        QTest::mouseClick(e->BTNOK(), Qt::LeftButton);
    });
    const std::optional<URLitem> u =
        WNDEditURL::askAdd(&main, kSite, [](const QString &url) { return url == s("https://example.com/taken.html"); });
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(reason.contains(s("already a page of this site"))) << qPrintable(reason);
    ASSERT_TRUE(u.has_value());
    EXPECT_EQ(u->URL, s("https://example.com/Free.html"));
}

TEST_F(WNDEditURLTest, EditingOnePageShowsItsValuesInTheListsForms)
{
    URLitem item;
    item.URL = s("https://example.com/a.html");
    item.referringURL = s("https://example.com/");
    item.Priority = s("1");
    item.Frequency = s("Weekly");
    item.ID = 42;
    item.Modified(QDate(2020, 5, 17));
    QString priority, frequency, dateCaption, referrer;
    during([&](WNDEditURL *e) {
        priority = e->popPriority()->currentText();
        frequency = e->popFrequency()->currentText();
        dateCaption = e->BVLModifiedDate()->Caption();
        referrer = e->TXTFoundOnURL()->toPlainText();
        QTest::keyClick(e, Qt::Key_Return);
    });
    const std::optional<URLitem> u = WNDEditURL::askEdit(&item, &main, kSite);
    EXPECT_EQ(priority, s("1.0"));
    EXPECT_EQ(frequency, s("weekly"));
    EXPECT_EQ(dateCaption, QLocale().toString(QDate(2020, 5, 17), QLocale::ShortFormat));
    EXPECT_EQ(referrer, item.referringURL);
    ASSERT_TRUE(u.has_value());
    EXPECT_EQ(u->URL, item.URL);
    EXPECT_EQ(u->Priority, s("1.0"));
    EXPECT_EQ(u->Frequency, s("weekly"));
    EXPECT_EQ(u->ID, 42);
    EXPECT_EQ(u->ModifiedDate, s("2020-05-17"));
    EXPECT_EQ(u->InternalDate, QDate(2020, 5, 17));
    EXPECT_EQ(u->referringURL, QString()) << "the referring URL is display only";
}

TEST_F(WNDEditURLTest, SeveralPagesAtOnceHaveNoAddress)
{
    URLitem item;
    item.Priority = s("0.55");
    item.Frequency = s("daily");
    bool urlEnabled = true;
    bool okEnabled = false;
    int priorityRow = 0;
    during([&](WNDEditURL *e) {
        urlEnabled = e->TXTURL()->isEnabled();
        okEnabled = e->BTNOK()->isEnabled();
        priorityRow = e->popPriority()->currentIndex();
        e->popFrequency()->setCurrentIndex(0);
        QTest::mouseClick(e->BTNOK(), Qt::LeftButton);
    });
    const std::optional<URLitem> u = WNDEditURL::askEdit(&item, &main, kSite);
    EXPECT_FALSE(urlEnabled);
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(priorityRow, -1) << "0.55 is none of the rows";
    ASSERT_TRUE(u.has_value());
    EXPECT_EQ(u->URL, QString());
    EXPECT_EQ(u->Priority, QString());
    EXPECT_EQ(u->Frequency, s("always"));
    EXPECT_FALSE(u->InternalDate.has_value());
}

TEST_F(WNDEditURLTest, CancelEscapeAndTheCloseBoxAnswerNothing)
{
    URLitem item;
    item.URL = s("https://example.com/a.html");
    const std::function<void(WNDEditURL *)> endings[] = {
        [](WNDEditURL *e) { QTest::mouseClick(e->PushButton2(), Qt::LeftButton); },
        [](WNDEditURL *e) { QTest::keyClick(e, Qt::Key_Escape); },
        [](WNDEditURL *e) { e->close(); },
    };
    for (const auto &end : endings) {
        during([&](WNDEditURL *e) {
            e->TXTURL()->setPlainText(s("https://example.com/changed"));
            e->popPriority()->setCurrentIndex(3);
            end(e);
        });
        EXPECT_FALSE(WNDEditURL::askEdit(&item, &main, kSite).has_value());
        EXPECT_TRUE(editorGone());
    }
}

TEST(WNDEditURLLayout, TextFits)
{
    EXPECT_EQ(FitCheck::problemsAtEveryScale([] { return WNDEditURL::instance(); }), QStringList());
}
} // namespace
