#pragma once

// An editable combo box that adds a text to its list only when the list does
// not hold it yet: at the bottom unless an equal row exists (case ignored),
// or on top unless some row contains it (case counts), trimming the list to
// the nine most recent rows. Neither changes the edit text or the selection.

#include <QComboBox>

class EnhancedComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit EnhancedComboBox(QWidget *parent = nullptr);

    void AddUnique(const QString &text);
    void AddUniqueInstr(const QString &text);

    QStringList rows() const;
};
