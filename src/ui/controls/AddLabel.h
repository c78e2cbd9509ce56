#pragma once

// A label that shows a running count; the count lives in the caption, so a
// caption changed by anyone else is the base of the next Add.

#include <QLabel>

class AddLabel : public QLabel
{
    Q_OBJECT
public:
    explicit AddLabel(QWidget *parent = nullptr);

    // Adds the amount to the number shown, then raises Added with it.
    void Add(qint64 amount);
    // Shows "0"; raises nothing.
    void Reset();

Q_SIGNALS:
    void Added(qint64 amount);
};
