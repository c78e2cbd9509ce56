#pragma once

// A menu item as the program's menus know it: a name that is the key by which
// commands reach code, an auto-enable flag, and the two item events the
// dispatcher raises (EnableMenu before the menu shows, Action when chosen).
// An item with children is a submenu; a top-level menu is an item too.
// Shortcuts are application-wide so that a window without a menu bar of its
// own (the About box, dialogs) still gets File > Close and friends.

#include <QAction>
#include <QList>
#include <QPointer>
#include <QString>

class QMenu;

class MenuItem : public QAction
{
    Q_OBJECT
public:
    explicit MenuItem(QObject *parent = nullptr);
    ~MenuItem() override;

    QString name() const { return m_name; }
    void setName(const QString &name);
    bool autoEnabled() const { return m_autoEnabled; }
    void setAutoEnabled(bool on) { m_autoEnabled = on; }
    // Text in the portable form "Ctrl+Shift+O"; empty for none.
    QString shortcutText() const { return m_shortcutText; }
    void setShortcutText(const QString &text);
    // "-" makes the item a separator.
    void setItemText(const QString &text);

    // Children, in menu order. Adding the first child turns the item into a submenu.
    int count() const { return int(m_children.size()); }
    MenuItem *item(int index) const;
    QList<MenuItem *> children() const { return m_children; }
    void append(MenuItem *child);
    void insert(int index, MenuItem *child);
    // The direct child of that name (without regard to case), or nullptr.
    MenuItem *child(const QString &name) const;
    // The item of that name anywhere below this one, or nullptr.
    MenuItem *findItem(const QString &name) const;
    MenuItem *parentItem() const { return m_parent; }
    QMenu *submenu() const { return m_menu; }
    // No text and no children: an item kept by name only, never shown.
    bool isPlaceholder() const;

    // Takes the item out of its menu; the item itself stays alive.
    void close();

    // Item events; subclasses that serve themselves override them.
    virtual void enableMenu();
    virtual bool action();

private:
    void ensureMenu();
    void removeChild(MenuItem *child);

    QString m_name;
    QString m_shortcutText;
    bool m_autoEnabled = true;
    QList<MenuItem *> m_children;
    QPointer<MenuItem> m_parent;
    QMenu *m_menu = nullptr;
};
