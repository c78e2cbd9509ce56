#pragma once

// The Edit Pages list: one row per kept page with five cell texts (row id,
// hidden; address; last modified; change frequency; priority) and option
// popups on the frequency and priority columns. Edit > Copy (bound to the
// list by the window that places it, so it runs while the list has the
// focus) puts the selected pages' addresses on the clipboard, one a line, in
// row order. The contextual menu is built by the
// owner (ConstructContextualMenu) and its choice raised as
// ContextualMenuAction.

#include <functional>

#include "ui/controls/MegaListbox.h"

class QAction;
class QMenu;

class ListLinkData final : public MegaListbox
{
    Q_OBJECT
public:
    explicit ListLinkData(QWidget *parent = nullptr);

    // The frequency and priority options, the address inset, the headings.
    void setupColumns();

    // Copies the selected addresses; always handled.
    bool _EditCopy_Action();

    // Fills the contextual menu at x, y; true shows it.
    std::function<bool(QMenu *base, int x, int y)> ConstructContextualMenu;

    static const QStringList &frequencyOptions();
    static const QStringList &priorityOptions();

Q_SIGNALS:
    void ContextualMenuAction(QAction *hitItem);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};
