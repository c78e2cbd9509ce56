#pragma once

// The context menu of the undo text field and area: optional Undo, the
// clipboard entries, Select All and a Speech submenu, built from the
// catalogue texts with the enabled states the control computed. The chosen
// entry is recognised by its text, as the catalogue gives it.

#include <memory>

#include <QString>

#include "logic/TextFieldRules.h"

class QAction;
class QMenu;
class QWidget;

namespace EditContextMenu
{
enum class Choice { None, Undo, Cut, Copy, Paste, Delete, SelectAll, StartSpeaking, StopSpeaking };

std::unique_ptr<QMenu> build(const TextFieldRules::EditMenuEnabled &enabled, bool withUndo, QWidget *parent);
// The entry whose text is `text` (case ignored), in catalogue order.
Choice choiceOf(const QString &text);
// The chosen entry of a shown menu; None for no choice.
Choice choiceOf(const QAction *chosen);
// Pops the menu up at the mouse position and waits for the choice.
Choice exec(QMenu &menu);
// The entry of that choice in a built menu (tests and callers that inspect it).
QAction *entry(const QMenu &menu, Choice choice);
} // namespace EditContextMenu
