/*
 * Builds the menu tree twice over: m_children holds the full logical order, while the lazily
 * created QMenu holds just the items that are drawn. Lookups by name use the logical list, so
 * placeholders are found too. Triggering an item leads to MenuDispatcher::dispatch, and opening a
 * submenu runs the enable pass.
 */
#include "MenuItem.h"

#include <QKeySequence>
#include <QMenu>

#include "MenuDispatcher.h"
#include "platform/TextCompare.h"

MenuItem::MenuItem(QObject *parent) : QAction(parent)
{
    setShortcutContext(Qt::ApplicationShortcut);
    connect(this, &QAction::triggered, this, [this] { MenuDispatcher::dispatch(this); });
}

MenuItem::~MenuItem()
{
    if (m_parent)
        m_parent->removeChild(this);
    // A child's destructor calls removeChild on its m_parent, so the link is cut before this
    // item's list goes away.
    for (MenuItem *item : std::as_const(m_children))
        item->m_parent = nullptr;
    // ensureMenu creates the menu without a parent, so it has to be deleted here.
    delete m_menu;
}

void MenuItem::setName(const QString &name)
{
    m_name = name;
    setObjectName(name);
}

void MenuItem::setShortcutText(const QString &text)
{
    m_shortcutText = text;
    setShortcut(text.isEmpty() ? QKeySequence() : QKeySequence(text, QKeySequence::PortableText));
}

void MenuItem::setItemText(const QString &text)
{
    // A separator keeps no caption: some styles would draw the "-".
    const bool separator = text == u"-";
    setSeparator(separator);
    setText(separator ? QString() : text);
}

MenuItem *MenuItem::item(int index) const
{
    return index >= 0 && index < m_children.size() ? m_children.at(index) : nullptr;
}

// Called on the first visible child. The menu's title follows the item's text from then on, and
// opening this one submenu refreshes the enabled state of the whole bar.
void MenuItem::ensureMenu()
{
    if (m_menu)
        return;
    m_menu = new QMenu;
    m_menu->setTitle(text());
    connect(this, &QAction::changed, m_menu, [this] { m_menu->setTitle(text()); });
    connect(m_menu, &QMenu::aboutToShow, this, [] { MenuDispatcher::enablePass(); });
    setMenu(m_menu);
}

void MenuItem::append(MenuItem *child)
{
    insert(count(), child);
}

void MenuItem::insert(int index, MenuItem *child)
{
    if (!child)
        return;
    if (child->m_parent)
        child->m_parent->removeChild(child);
    // Clamped after the child has left its old parent, which may be this one. With children A, B,
    // C, insert(3, A) first leaves two, so the index becomes 2 and the order B, C, A.
    index = qBound(0, index, count());
    m_children.insert(index, child);
    child->m_parent = this;
    // An existing QObject parent is kept; only an unowned child is adopted.
    if (!child->parent())
        child->setParent(this);
    // A placeholder (no text, no children) is kept by name but never shown:
    // it would draw as an empty row, or turn its parent into a submenu.
    if (child->isPlaceholder())
        return;
    ensureMenu();
    // Placeholders are absent from the QMenu, so the next drawn sibling marks the place. X
    // inserted after A in the list A, placeholder, B goes before B. With none left, the null
    // pointer appends.
    QAction *before = nullptr;
    for (qsizetype i = index + 1; i < m_children.size() && !before; ++i) {
        if (!m_children.at(i)->isPlaceholder())
            before = m_children.at(i);
    }
    m_menu->insertAction(before, child);
}

bool MenuItem::isPlaceholder() const
{
    return !isSeparator() && text().isEmpty() && m_children.isEmpty();
}

MenuItem *MenuItem::child(const QString &name) const
{
    for (MenuItem *item : m_children) {
        if (TextCompare::equals(item->name(), name))
            return item;
    }
    return nullptr;
}

// Searches depth first: a match inside an earlier submenu wins over a later sibling of that
// submenu.
MenuItem *MenuItem::findItem(const QString &name) const
{
    for (MenuItem *item : m_children) {
        if (TextCompare::equals(item->name(), name))
            return item;
        if (MenuItem *found = item->findItem(name))
            return found;
    }
    return nullptr;
}

// Only the menu links are undone. The QObject parent stays, so a closed item is still deleted with
// its owner.
void MenuItem::removeChild(MenuItem *child)
{
    if (m_children.removeOne(child) && m_menu)
        m_menu->removeAction(child);
    child->m_parent = nullptr;
}

void MenuItem::close()
{
    if (m_parent)
        m_parent->removeChild(this);
}

void MenuItem::enableMenu() { }

// False hands the command on to the handlers bound to the item's name.
bool MenuItem::action()
{
    return false;
}
