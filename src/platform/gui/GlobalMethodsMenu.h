#pragma once

// Building context menus item by item: the text fields' menus use these.

#include <QIcon>
#include <QString>
#include <QVariant>

class QMenu;

namespace GlobalMethods
{
// Appends an item with these settings; automatic enabling is set last.
void AppendTQM(QMenu *menu, const QString &text, const QVariant &tag, bool enabled, const QIcon &icon, bool checked,
    const QString &name, bool autoEnabled);
// Appends a disabled separator.
void AddSeparatorTQM(QMenu *menu);
} // namespace GlobalMethods
