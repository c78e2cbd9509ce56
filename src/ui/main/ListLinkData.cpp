/*
 * Sets up the page list's columns and handles copying and the contextual menu on top of
 * MegaListbox. The column numbers come from PageEdits, and the option lists are static, so every
 * instance reads the same texts. What the menu holds and what a choice does is left to the owner,
 * through a callback and a signal.
 */
#include "ListLinkData.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>

#include "ui/main/logic/PageEdits.h"

ListLinkData::ListLinkData(QWidget *parent) : MegaListbox(parent) { }

const QStringList &ListLinkData::frequencyOptions()
{
    static const QStringList options = {QStringLiteral("always"), QStringLiteral("hourly"), QStringLiteral("daily"),
        QStringLiteral("weekly"), QStringLiteral("monthly"), QStringLiteral("yearly"), QStringLiteral("never")};
    return options;
}

const QStringList &ListLinkData::priorityOptions()
{
    // The index is the priority in tenths, so "0.7" is at 7. The first and last texts carry a word
    // as well and are not bare numbers.
    static const QStringList options = {QStringLiteral("0.0 (lowest)"), QStringLiteral("0.1"), QStringLiteral("0.2"),
        QStringLiteral("0.3"), QStringLiteral("0.4"), QStringLiteral("0.5"), QStringLiteral("0.6"),
        QStringLiteral("0.7"), QStringLiteral("0.8"), QStringLiteral("0.9"), QStringLiteral("1.0 (highest)")};
    return options;
}

void ListLinkData::setupColumns()
{
    setColumnOptions(PageEdits::FrequencyColumn, std::make_shared<MegaListOptions>(frequencyOptions()));
    setColumnOptions(PageEdits::PriorityColumn, std::make_shared<MegaListOptions>(priorityOptions()));
    setColumnAlignmentOffset(PageEdits::LinkColumn, 5);
    setMinWidthActual(PageEdits::PriorityColumn, 30);
    // The position in this text is the column number, so the order must match the PageEdits
    // columns.
    const QStringList headings = QStringLiteral("ID,Pages,Last Modified,Change Frequency,Priority").split(u',');
    for (int i = 0; i < headings.size(); ++i)
        setHeaderAt(i, headings.at(i));
}

bool ListLinkData::_EditCopy_Action()
{
    // The selected rows as the list shows them: the visible columns, a tab
    // between cells and a line each.
    QString text;
    const int rows = ListCount();
    for (int row = 0; row < rows; ++row) {
        if (!Selected(row))
            continue;
        // The tabs keep text from being empty after the first selected row, even if its cells are
        // blank, so no line break is lost. With nothing selected, the clipboard is set to an empty
        // text.
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        QStringList cells;
        for (int column = PageEdits::LinkColumn; column <= PageEdits::PriorityColumn; ++column)
            cells << Cell(row, column);
        text += cells.join(QLatin1Char('\t'));
    }
    QGuiApplication::clipboard()->setText(text);
    return true;
}

void ListLinkData::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    // The builder gets the position relative to the viewport, while the menu itself opens at the
    // global one.
    const QPoint at = viewport()->mapFromGlobal(event->globalPos());
    if (!ConstructContextualMenu || !ConstructContextualMenu(&menu, at.x(), at.y()) || menu.isEmpty())
        return;
    // exec() returns null when the menu is dismissed, and the signal is raised then too, so
    // receivers must expect null. Actions owned by the menu die with it when this method returns.
    QAction *hit = menu.exec(event->globalPos());
    Q_EMIT ContextualMenuAction(hit);
    event->accept();
}
