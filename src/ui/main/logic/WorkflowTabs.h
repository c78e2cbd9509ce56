#pragma once

// The main window's step state: which of the four workflow pages shows and
// which tabs may be clicked. The window moves on by itself when a step's work
// is done; the tab bar only goes back and forth between enabled steps.

#include <array>
#include <cstddef>

class WorkflowTabs
{
public:
    static constexpr int kPages = 4;
    enum Page { SelectWebsite = 0, ScanLinks = 1, EditPages = 2, CreateSitemap = 3 };

    int page() const { return m_page; }
    bool enabled(int tab) const { return tab >= 0 && tab < kPages && m_enabled[size_t(tab)]; }
    void setEnabled(int tab, bool on);

    // No open profile: page 0, tabs 1 to 3 disabled, tab 0 as it was.
    void reset();
    // The next step; tab 2 stays enabled so Create Sitemap can return to it.
    void goToNextPanel();
    // Any step: the tab left is disabled, the one shown enabled.
    void goToPanel(int page);
    // A click on an enabled tab; a disabled one changes nothing.
    bool clickTab(int tab);

private:
    int m_page = 0;
    std::array<bool, kPages> m_enabled {true, true, true, true};
};
