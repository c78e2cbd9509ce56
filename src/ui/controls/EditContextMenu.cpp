/*
 * Builds the edit menu from catalogue texts and turns the chosen entry back into a Choice by
 * comparing its text with those same texts. The actions carry no identifier, so build and textOf
 * must use the same string for an entry, or a click on it comes back as None. A caller builds the
 * menu, passes it to exec and carries out the returned choice itself; entry goes the other way,
 * from a choice to its action.
 */
#include "EditContextMenu.h"

#include <QCursor>
#include <QMenu>

#include "core/kCommonStrings.h"
#include "core/kMenuStrings.h"
#include "core/kZezerConstants.h"
#include "platform/TextCompare.h"
#include "platform/gui/GlobalMethodsMenu.h"

namespace EditContextMenu
{
namespace
{
void append(QMenu *menu, const QString &text, bool enabled)
{
    GlobalMethods::AppendTQM(menu, text, QString(), enabled, QIcon(), false, QString(), true);
}

QString textOf(Choice choice)
{
    switch (choice) {
    case Choice::Undo:
        return kMenuStrings::kUndo();
    case Choice::Cut:
        return kCommonStrings::kCut();
    case Choice::Copy:
        return kCommonStrings::kCopy();
    case Choice::Paste:
        return kCommonStrings::kPaste();
    case Choice::Delete:
        return kCommonStrings::KDelete();
    case Choice::SelectAll:
        return kCommonStrings::kSelectAll();
    case Choice::StartSpeaking:
        return kCommonStrings::kStartSpeaking();
    case Choice::StopSpeaking:
        return kCommonStrings::kStopSpeaking();
    case Choice::None:
        break;
    }
    return {};
}

QAction *findIn(const QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        // An action that opens a submenu is not compared itself; its contents are searched
        // instead, which is how the two speech entries are found.
        if (action->menu()) {
            if (QAction *inner = findIn(*action->menu(), text))
                return inner;
        } else if (!action->isSeparator() && TextCompare::equals(action->text(), text)) {
            return action;
        }
    }
    return nullptr;
}
} // namespace

std::unique_ptr<QMenu> build(const TextFieldRules::EditMenuEnabled &enabled, bool withUndo, QWidget *parent)
{
    // Both the returned pointer and a non-null parent own the menu, so the caller must release it
    // before the parent is destroyed. Deleting the menu first is fine, as it then leaves the
    // parent's child list.
    auto menu = std::make_unique<QMenu>(parent);
    if (withUndo) {
        append(menu.get(), kMenuStrings::kUndo(), enabled.undo);
        GlobalMethods::AddSeparatorTQM(menu.get());
    }
    append(menu.get(), kCommonStrings::kCut(), enabled.cut);
    append(menu.get(), kCommonStrings::kCopy(), enabled.copy);
    append(menu.get(), kCommonStrings::kPaste(), enabled.paste);
    append(menu.get(), kCommonStrings::KDelete(), enabled.del);
    GlobalMethods::AddSeparatorTQM(menu.get());
    append(menu.get(), kCommonStrings::kSelectAll(), enabled.selectAll);
    GlobalMethods::AddSeparatorTQM(menu.get());
    // The outer menu is given as parent because addMenu does not take ownership of a submenu.
    auto *speech = new QMenu(kZezerConstants::Speech(), menu.get());
    append(speech, kCommonStrings::kStartSpeaking(), enabled.startSpeaking);
    append(speech, kCommonStrings::kStopSpeaking(), enabled.stopSpeaking);
    menu->addMenu(speech);
    return menu;
}

Choice choiceOf(const QString &text)
{
    // The first match wins, so of two texts that differ only in case the earlier choice is
    // returned.
    for (Choice choice : {Choice::Undo, Choice::Cut, Choice::Copy, Choice::Paste, Choice::Delete, Choice::SelectAll,
             Choice::StartSpeaking, Choice::StopSpeaking}) {
        if (TextCompare::equals(text, textOf(choice)))
            return choice;
    }
    return Choice::None;
}

Choice choiceOf(const QAction *chosen)
{
    return chosen ? choiceOf(chosen->text()) : Choice::None;
}

Choice exec(QMenu &menu)
{
    // QMenu::exec returns null when the menu is dismissed, which becomes None.
    return choiceOf(menu.exec(QCursor::pos()));
}

QAction *entry(const QMenu &menu, Choice choice)
{
    return choice == Choice::None ? nullptr : findIn(menu, textOf(choice));
}
} // namespace EditContextMenu
