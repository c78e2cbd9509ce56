#pragma once

// A one-line field that takes part in the Edit menu's Select All while it has
// the focus: it keeps the item enabled, even when empty, and selects its
// whole text, leaving the command open to handlers after it.

#include <QLineEdit>

class selectAllField : public QLineEdit
{
    Q_OBJECT
public:
    explicit selectAllField(QWidget *parent = nullptr);

    // Designable values no behaviour reads.
    QString beforetext;
    QString aftertext;

    void selectAll();
    bool EditSelectAll();
};
