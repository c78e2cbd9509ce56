#include "EnhancedComboBox.h"

#include <QSignalBlocker>

#include "logic/UniqueEntries.h"

EnhancedComboBox::EnhancedComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    // Rows are added by the owner alone, not by pressing Return in the box.
    setInsertPolicy(QComboBox::NoInsert);
}

QStringList EnhancedComboBox::rows() const
{
    QStringList all;
    for (int i = 0; i < count(); ++i)
        all.append(itemText(i));
    return all;
}

void EnhancedComboBox::AddUnique(const QString &text)
{
    if (UniqueEntries::firstEqualRow(rows(), text) >= 0)
        return;
    // Adding a row to an empty editable box would select it and fill the
    // edit text; the box keeps both as they were.
    const QString edit = currentText();
    const int selected = currentIndex();
    {
        const QSignalBlocker block(this);
        addItem(text);
        if (selected < 0)
            setCurrentIndex(-1);
        setEditText(edit);
    }
}

void EnhancedComboBox::AddUniqueInstr(const QString &text)
{
    if (UniqueEntries::firstContainingRow(rows(), text) >= 0)
        return;
    const QString edit = currentText();
    const int selected = currentIndex();
    const QSignalBlocker block(this);
    insertItem(0, text);
    if (count() > UniqueEntries::kRecentRows)
        removeItem(count() - 1);
    // Qt keeps a selected row selected as rows move; no selection stays none.
    if (selected < 0)
        setCurrentIndex(-1);
    setEditText(edit);
}
