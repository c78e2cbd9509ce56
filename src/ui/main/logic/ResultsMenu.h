#pragma once

// When the main window's own menu items are enabled: the Results items act on
// the Edit Pages page (two of them on its selected rows), Publish
// Verification File always.

#include <functional>

#include <QString>
#include <QList>
#include <QPair>

namespace ResultsMenu
{
// Item name and enabled state, in the order the items are set. The selected
// rows are counted only on the Edit Pages page.
QList<QPair<QString, bool>> states(int page, const std::function<int()> &selectedRows);
} // namespace ResultsMenu
