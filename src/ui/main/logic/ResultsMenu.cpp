/*
 * Turns the current page and its selection into one table of menu item names and enabled flags.
 */
#include "ResultsMenu.h"

#include "WorkflowTabs.h"

namespace ResultsMenu
{
QList<QPair<QString, bool>> states(int page, const std::function<int()> &selectedRows)
{
    const bool editPages = page == WorkflowTabs::EditPages;
    // With the Edit Pages page open and 0 rows selected, adding a link stays enabled while editing
    // and removing are off.
    const bool withRows = editPages && selectedRows() > 0;
    return {
        {QStringLiteral("ResultsAddNewLink"), editPages},
        {QStringLiteral("ResultsEditSelectedLinks"), withRows},
        {QStringLiteral("ResultsGenerateSitemap"), editPages},
        {QStringLiteral("ResultsRemoveSelectedLinks"), withRows},
        {QStringLiteral("ResultsRescanWebSite"), editPages},
        {QStringLiteral("ResultsEditFilters"), editPages},
        {QStringLiteral("FilePublishVerificationFile"), true},
    };
}
} // namespace ResultsMenu
