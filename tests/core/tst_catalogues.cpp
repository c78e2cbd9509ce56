/*
 * Checks the catalogues of user-visible texts: filling a text's ^0 mark with a value, and keeping
 * texts that are compared with each other apart. Entries are functions returning a QString, so
 * they can be put in lists and called in a loop.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QSet>

#include "core/GLOBALS.h"
#include "core/LocalizedText.h"
#include "core/kCommonStrings.h"
#include "core/kMenuStrings.h"
#include "core/mLocalization.h"

namespace
{
using Text = std::function<QString(const QString &)>;
}

TEST(Catalogues, PlaceholderFillsOnlyTheFirstMark)
{
    struct Case {
        QString text, value, expected;
    };
    // In the second case the value itself contains ^0 and must come out unchanged, so the inserted
    // text may not be filled again.
    const Case cases[] = {
        {QStringLiteral("a ^0 b ^0"), QStringLiteral("X"), QStringLiteral("a X b ^0")},
        {QStringLiteral("open, ^0 now"), QStringLiteral("http://x/^0"), QStringLiteral("open, http://x/^0 now")},
        {QStringLiteral("none"), QStringLiteral("X"), QStringLiteral("none")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LocalizedText::fill(c.text, c.value), c.expected);

    const QString account = LocalizedText::fill(GLOBALS::kRealNeedAccountMsg(), QStringLiteral("http://site.example/"));
    EXPECT_TRUE(account.contains(QStringLiteral("as:\nhttp://site.example/\n\nYour website")));
    const QString web = LocalizedText::fill(kCommonStrings::kOpenInWebMsg(), QStringLiteral("http://a/^0"));
    EXPECT_EQ(web, QStringLiteral("http://a/^0")) << "the address stands alone, so nothing breaks it";
    EXPECT_TRUE(LocalizedText::fill(GLOBALS::kServerErrorMsg(), QStringLiteral("404")).contains(u"error of 404."));
    // Read without filling, to see that the mark and the quotes around it are in the text.
    EXPECT_TRUE(kCommonStrings::kCantFindHelpExpl().contains(u"\"^0\""));
}

TEST(Catalogues, TextsComparedInOnePlaceDifferAndStayTheSame)
{
    // Menus, popups and buttons pick their action by comparing texts.
    const QList<QList<Text>> groups {
        {kMenuStrings::kUndo, kCommonStrings::kCut, kCommonStrings::kCopy, kCommonStrings::kPaste,
            kCommonStrings::KDelete, kCommonStrings::kSelectAll, kCommonStrings::kStartSpeaking,
            kCommonStrings::kStopSpeaking},
        {kCommonStrings::kSave, kCommonStrings::kSaveAs, kCommonStrings::kRename, kCommonStrings::KDelete,
            kCommonStrings::kCustom},
        {mLocalization::kFileNewTab, mLocalization::kFileCloseTab, mLocalization::kCloseOtherTabs},
        {mLocalization::kSignIn, mLocalization::kSignOut, kCommonStrings::kCancel},
    };
    for (const QList<Text> &group : groups) {
        // Starts empty for each group, so a text such as KDelete may appear in two groups but not
        // twice in one.
        QSet<QString> seen;
        for (const Text &text : group) {
            const QString first = text({});
            EXPECT_FALSE(first.isEmpty());
            EXPECT_EQ(text({}), first);
            seen.insert(first);
        }
        // The set drops equal texts, so two commands with the same wording make it smaller than
        // the group.
        EXPECT_EQ(seen.size(), group.size());
    }
}
