/*
 * Checks the prompt that asks for one line of text: what it answers, how it opens and whether its
 * texts fit. ShowMe blocks until the prompt is closed, so ask() queues the test's actions first
 * and they run inside the prompt's own wait. The prompt is reached through instance(), and a later
 * question must not show traces of an earlier answer.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "FitCheck.h"
#include "TestSupport.h"
#include "ui/controls/TextFieldUndo.h"
#include "ui/dialogs/WNDReturnString.h"

namespace
{
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Asks with `defaultText`; `inside` runs while the prompt waits.
QString ask(const QString &defaultText, const std::function<void(WNDReturnString *)> &inside)
{
    // Queued before ShowMe is entered, since nothing after that call runs until the prompt closes.
    QTimer::singleShot(0, [inside] {
        QPointer<WNDReturnString> prompt = WNDReturnString::instance();
        inside(prompt);
        // Closes a prompt that `inside` left open, or ShowMe would not return. The QPointer turns
        // null if the prompt was deleted meanwhile.
        if (prompt && prompt->isVisible())
            prompt->close();
    });
    return WNDReturnString::instance()->ShowMe(
        s("Enter Filter Name"), s("Enter a name for your new filter"), defaultText);
}

TEST(WNDReturnString, AnswersTheTextAsTypedOnlyForOK)
{
    struct Case {
        const char *what;
        const char *defaultText;
        const char *typed; // replaces the selected default
        bool ok;
        const char *answer;
    } cases[] = {
        {"typing replaces the default", "Old name", "New", true, "New"},
        {"blanks stay", "", "  two  ", true, "  two  "},
        {"an empty field is no answer", "Old", nullptr, true, ""},
        {"Cancel after typing", "Old", "Typed", false, ""},
    };
    for (const Case &c : cases) {
        const QString answer = ask(s(c.defaultText), [&](WNDReturnString *p) {
            // A null `typed` empties the field instead of typing, which gives OK with no text.
            if (c.typed)
                QTest::keyClicks(p->txtString(), s(c.typed));
            else
                p->txtString()->clear();
            QTest::keyClick(p->txtString(), c.ok ? Qt::Key_Return : Qt::Key_Escape);
        });
        EXPECT_EQ(answer, s(c.answer)) << c.what;
    }
}

TEST(WNDReturnString, OpensFreshWithTheCallersTexts)
{
    QString title, caption;
    // Starts at -1, so a callback that never ran cannot pass for an empty selection; "Preset"
    // gives 6.
    int selected = -1;
    bool okLeftOfCancel = false;
    ask(s("Preset"), [&](WNDReturnString *p) {
        title = p->windowTitle();
        caption = p->lblCaption()->text();
        selected = p->txtString()->selectedText().size();
        okLeftOfCancel = p->PBOK()->x() < p->PBCancel()->x() && p->PBOK()->y() == p->PBCancel()->y();
        QTest::mouseClick(p->PBOK(), Qt::LeftButton);
    });
    EXPECT_EQ(title, s("Enter Filter Name"));
    EXPECT_EQ(caption, s("Enter a name for your new filter"));
    EXPECT_EQ(selected, 6) << "the whole default is selected";
    EXPECT_TRUE(okLeftOfCancel);

    // An answer given before never comes back from a later Cancel.
    const QString again =
        ask(s("Preset"), [](WNDReturnString *p) { QTest::mouseClick(p->PBCancel(), Qt::LeftButton); });
    EXPECT_EQ(again, QString());
}

TEST(WNDReturnStringLayout, TextFits)
{
    EXPECT_EQ(FitCheck::problemsAtEveryScale([] {
        WNDReturnString *p = WNDReturnString::instance();
        // Sets the texts without ShowMe, so the layout is measured without waiting for an answer.
        p->setTexts(s("Enter Filter Name"), s("Enter a name for your new filter below and then click OK"), s("Mine"));
        return p;
    }),
        QStringList());
}
} // namespace
