#pragma once

// The main window's toolbar: "New Sitemap", "Open Sitemap", a flexible
// space and a search item (which the main window removes when it opens).
// The toolbar only builds its items; the main window handles its events.

#include <QToolBar>

class QAction;

class TBMain final : public QToolBar
{
    Q_OBJECT
public:
    explicit TBMain(QWidget *parent = nullptr);
    ~TBMain() override;

    QAction *ToolItem1() const { return m_items.value(0); }
    QAction *ToolItem2() const { return m_items.value(1); }
    QAction *ToolItem3() const { return m_items.value(2); }
    QAction *TBSearch() const { return m_items.value(3); }

    // The toolbar's items in order; the flexible space is an item too.
    QList<QAction *> items() const;
    // Takes the item out of the toolbar and deletes it.
    void removeItem(QAction *item);
    // Uses the double-resolution pictures for the two buttons.
    void useDoubleResolution();

    // The file names of the two buttons' pictures, in the resource folder.
    static QString pictureFile(int item, bool doubleResolution);

Q_SIGNALS:
    // The toolbar's Action event, with the pressed item.
    void Action(QAction *item);

private:
    QList<QAction *> m_items;
};
