#pragma once

// One entry of File > Open Recent (and, without a file, the submenu itself).

#include <QString>

#include "platform/gui/MenuItem.h"

class RecentItem final : public MenuItem
{
    Q_OBJECT
public:
    // The Open Recent submenu item itself.
    RecentItem();
    // An entry for `file`, placed at the top of the submenu when `flag` is
    // true, after its last item otherwise. With an empty file the item gets
    // no text and no place.
    RecentItem(const QString &file, bool flag);
    ~RecentItem() override;

    QString File;

    void enableMenu() override;
    // Reopens the file through the application's document path.
    bool action() override;
};
