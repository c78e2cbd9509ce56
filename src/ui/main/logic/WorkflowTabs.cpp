/*
 * Keeps the shown page and the tab flags in step: the two go calls change both, clickTab changes
 * only the page and setEnabled only a flag.
 */
#include "WorkflowTabs.h"

void WorkflowTabs::setEnabled(int tab, bool on)
{
    if (tab >= 0 && tab < kPages)
        m_enabled[size_t(tab)] = on;
}

void WorkflowTabs::reset()
{
    m_page = SelectWebsite;
    for (int tab = 1; tab < kPages; ++tab)
        setEnabled(tab, false);
}

void WorkflowTabs::goToNextPanel()
{
    if (m_page >= kPages - 1)
        return;
    if (m_page != EditPages)
        setEnabled(m_page, false);
    setEnabled(m_page + 1, true);
    ++m_page;
}

void WorkflowTabs::goToPanel(int page)
{
    if (page < 0 || page >= kPages)
        return;
    // Disabling comes first, so going to the page already shown leaves its tab enabled.
    setEnabled(m_page, false);
    m_page = page;
    setEnabled(page, true);
}

bool WorkflowTabs::clickTab(int tab)
{
    if (!enabled(tab))
        return false;
    m_page = tab;
    return true;
}
