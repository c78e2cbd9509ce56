#pragma once

// The main window, for now the bare document window: the shared menu bar,
// the toolbar, the website list and the window's remembered geometry. The
// workflow panels and the scan machinery arrive with their own work; what
// the application shell calls (rows of the website list, opening a file,
// adding a site) is here in its simplest form.

#include <QPointer>

#include "platform/gui/SmoothWindow.h"

class QAction;
class QListWidget;
class QListWidgetItem;
class QMenu;
class TBMain;

class WNDMain final : public SmoothWindow
{
    Q_OBJECT
public:
    // The main window, made and shown when none is open.
    static WNDMain *instance();
    // The open main window, if any.
    static WNDMain *existing();
    ~WNDMain() override;

    QListWidget *LSTWebSites() const { return m_sites; }
    TBMain *TBMain1() const { return m_toolbar; }

    // Rows of the website list: row 0 is the "Websites" header.
    int siteRowCount() const;
    // The site file of a row, or empty for a row without one.
    QString GetFolderitem(int row) const;
    void selectSiteRow(int row);

    void OpenFIle(const QString &file, bool addRow);
    void AddnewWebsite(const QString &url);

protected:
    void Open() override;
    void EnableMenuItems() override;
    void closeEvent(QCloseEvent *event) override;
    // No toolbar menu: its only item would hide the toolbar for good.
    QMenu *createPopupMenu() override { return nullptr; }

private:
    WNDMain();
    void Layout();
    void TBMain1_Open();
    void TBMain1_Action(QAction *item);
    bool _FilePublishVerificationFile_Action();

    void newSiteEditorClosed();

    QListWidget *m_sites = nullptr;
    QListWidgetItem *m_newSite = nullptr; // the row New Sitemap is editing
    TBMain *m_toolbar = nullptr;
};
