#pragma once

// The popup menu of an option column: lists the column's options, each item
// tagged with its index, pops up at the pointer and answers the chosen index,
// or -1 when the menu was dismissed.

#include <QMenu>

#include "ui/controls/logic/MegaListOptions.h"

class MegaListPopup final : public QMenu
{
    Q_OBJECT
public:
    explicit MegaListPopup(QWidget *parent = nullptr);

    // Runs the menu modally; the caller must expect to be deleted meanwhile.
    int Show(const MegaListOptionsPtr &options);

private:
    int mSelection = -1;
    MegaListOptionsPtr mOptions;
};
