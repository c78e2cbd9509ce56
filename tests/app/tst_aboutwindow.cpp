/*
 * Checks the About window's layout and the font sizes its credits field takes from markup. The
 * window is one shared object that instance() hands out, so the layout and markup tests delete it
 * at their end. The sizes helper reads the credits field back character by character, which lets a
 * markup case be written as one number for each visible character.
 */
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "AppFixture.h"
#include "FitCheck.h"
#include "app/AboutWindow.h"
#include "app/App.h"

namespace
{
using About = AppFixture;

// The point size of each character of the credits text.
QList<int> sizes(QTextEdit *edit)
{
    QList<int> result;
    // The walk uses a separate cursor on the document, so the field's own cursor, which the markup
    // test inspects, is left alone.
    QTextCursor cursor(edit->document());
    const int length = int(edit->toPlainText().size());
    for (int i = 0; i < length; ++i) {
        cursor.setPosition(i);
        // With a selection, charFormat() describes the character just before the cursor position,
        // so the cursor must stand at i + 1 to give the format of character i.
        cursor.setPosition(i + 1, QTextCursor::KeepAnchor);
        const qreal size = cursor.charFormat().fontPointSize();
        // A character without a size of its own reports 0 and is drawn in the field's font, so
        // that font's size stands in. The cast drops fractions: 10.5 is listed as 10.
        result << (size > 0 ? int(size) : edit->font().pointSize());
    }
    return result;
}
} // namespace

TEST_F(About, ShowsTheCompactBoxOrTheCreditsLayout)
{
    App app;
    app.ShortVersion = u"3.9.9"_qs;
    AboutWindow *about = AboutWindow::instance();
    EXPECT_EQ(AboutWindow::instance(), about);
    about->Show(false);
    EXPECT_EQ(about->StatAppName()->text(), u"Velmora"_qs);
    EXPECT_EQ(about->StatAppVersion()->text(), u"3.9.9"_qs);
    // The designed rows keep their gaps; a row that needs more room for its
    // text in this desktop's fonts pushes the rows below it down.
    const int grown = about->StatAppName()->height() - 16 + about->StatAppVersion()->height() - 12 +
        about->StatAppCopyright()->height() - 30;
    EXPECT_GE(grown, 0);
    EXPECT_EQ(about->StatAppCopyright()->y(), 132 + grown - (about->StatAppCopyright()->height() - 30));
    EXPECT_EQ(about->height(), 187 + grown);
    EXPECT_FALSE(about->EditAppCredits()->isVisible());

    about->Show(true);
    // The credits layout is 148 taller: the row moves from 132 to 280 and the window height from
    // 187 to 335.
    EXPECT_EQ(about->StatAppCopyright()->y(), 280 + grown - (about->StatAppCopyright()->height() - 30));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the gap of 8.
    EXPECT_EQ(about->EditAppCredits()->geometry().bottom() + 1 + 8, about->StatAppCopyright()->y());
    EXPECT_EQ(about->height(), 335 + grown);
    EXPECT_TRUE(about->EditAppCredits()->isVisible());
    EXPECT_TRUE(about->EditAppCredits()->toPlainText().isEmpty());
    delete about;
}

TEST_F(About, EveryTextFitsAtTheUsualAndALargerFont)
{
    App app;
    app.ShortVersion = u"3.9.9"_qs;
    for (const bool credits : {false, true}) {
        SCOPED_TRACE(credits ? "with credits" : "compact");
        EXPECT_EQ(FitCheck::problemsAtEveryScale([credits] {
            AboutWindow *about = AboutWindow::instance();
            about->Show(credits);
            return about;
        }),
            QStringList());
    }
}

TEST_F(About, CreditsMarkupSetsFontSizes)
{
    AboutWindow *about = AboutWindow::instance();
    QTextEdit *credits = about->EditAppCredits();
    const int base = credits->font().pointSize();
    // The number counts whatever its attribute is called, or with no attribute name at all. Sizes
    // nest: a closing tag goes back from 30 to 20, and a surplus one changes nothing. Other tags
    // vanish without effect, while a "<" followed by a blank stays as text.
    const struct {
        const char *text;
        bool markup;
        const char *shown;
        QList<int> sizes;
    } cases[] = {
        {"A<font size=\"18\">B</font>C", true, "ABC", {base, 18, base}},
        {"A<FONT x=\"10.5\">B</Font>C", true, "ABC", {base, 10, base}},
        {"A<font>B", true, "AB", {base, base}},
        {"A</font>B", true, "AB", {base, base}},
        {"A<b>B</b>", true, "AB", {base, base}},
        {"A<font \"20\">B<font \"30\">C</font>D", true, "ABCD", {base, 20, 30, 20}},
        {"A<b>B", false, "A<b>B", {base, base, base, base, base}},
        {"A<font \"20\">B < C", true, "AB < C", {base, 20, 20, 20, 20, 20}},
    };
    for (const auto &c : cases) {
        about->SetCreditsFieldText(QString::fromUtf8(c.text), c.markup);
        EXPECT_EQ(credits->toPlainText(), QString::fromUtf8(c.shown)) << c.text;
        EXPECT_EQ(sizes(credits), c.sizes) << c.text;
        EXPECT_FALSE(credits->textCursor().hasSelection()) << c.text;
    }
    delete about;
}
