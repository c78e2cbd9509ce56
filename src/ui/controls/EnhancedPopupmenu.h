#pragma once

// A lookup popup whose rows can be renamed in place, keeping their tag and
// position. Renaming does not restore the selection: a caller that renames
// the selected row selects it again.

#include "EnhancedPopup.h"

class EnhancedPopupmenu : public EnhancedPopup
{
    Q_OBJECT
public:
    using EnhancedPopup::EnhancedPopup;

    void Rename(qint64 row, const QString &text);
};
