#pragma once

// The website list of the main window: one row per site profile under the
// header "Websites"; a row's first-cell tag keeps the site's database file.

#include "ui/controls/cLSTLibraryList.h"

class cWebSiteList final : public cLSTLibraryList
{
    Q_OBJECT
public:
    explicit cWebSiteList(QWidget *parent = nullptr);

    // The row's site database file, or empty (row -1, a header, no file).
    QString GetFolderitem(int row) const;
    // The selected row's text, or empty when none is selected.
    QString GetSelectedURL() const;
    // Attaches the file to the row; row -1 and header rows are ignored.
    void SetFolderitem(int row, const QString &file);

protected:
    // A click below the rows keeps the site chosen.
    bool onMouseDown(int x, int y) override;
};
