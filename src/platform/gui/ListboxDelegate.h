#pragma once

// Paints a Listbox's cells through the list's two paint passes and runs its
// cell editors, passing every key typed in an editor to the list first.

#include <QPointer>
#include <QLineEdit>
#include <QStyledItemDelegate>

class Listbox;

class ListboxDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ListboxDelegate(Listbox *list);

    QLineEdit *activeEditor() const { return m_editor; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(
        QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Listbox *m_list;
    mutable QPointer<QLineEdit> m_editor;
    mutable int m_row = -1;
    mutable int m_column = -1;
};
