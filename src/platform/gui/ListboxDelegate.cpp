/*
 * Hands painting and cell sizes to the Listbox and creates a frameless QLineEdit for a cell being
 * edited. createEditor records the editor and its cell, and eventFilter uses that cell to offer
 * each key press to the list before Qt's own handling sees it.
 */
#include "ListboxDelegate.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "Listbox.h"

ListboxDelegate::ListboxDelegate(Listbox *list) : QStyledItemDelegate(list), m_list(list) { }

void ListboxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    m_list->paintCell(painter, option.rect, index.row(), index.column());
}

QSize ListboxDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    return {m_list->WidthActual(index.column()), m_list->RowHeight()};
}

QWidget *ListboxDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    // createEditor is const in Qt's interface, but an event filter must be a non-const object.
    editor->installEventFilter(const_cast<ListboxDelegate *>(this));
    m_editor = editor;
    m_row = index.row();
    m_column = index.column();
    return editor;
}

void ListboxDelegate::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

bool ListboxDelegate::eventFilter(QObject *watched, QEvent *event)
{
    auto *editor = qobject_cast<QLineEdit *>(watched);
    if (editor && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The list may have moved the edit on (Tab): this editor is then gone.
        const QPointer<QLineEdit> guard(editor);
        if (m_list->cellEditorKey(m_row, m_column, key))
            return true;
        // The list may have ended this edit (Tab past the last cell).
        if (!guard || m_list->ActiveCell() != editor)
            return true;
        // The base class would close with a hint to edit the next or previous item; NoHint asks
        // for no such move. commitData comes first, since closing the editor discards its text.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            Q_EMIT commitData(editor);
            Q_EMIT closeEditor(editor, NoHint);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}
