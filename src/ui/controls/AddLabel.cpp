/*
 * Reads the count back from the caption for each Add and writes the sum before raising Added.
 */
#include "AddLabel.h"

#include "logic/AddLabelCount.h"

AddLabel::AddLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void AddLabel::Add(qint64 amount)
{
    setText(AddLabelCount::add(text(), amount));
    Q_EMIT Added(amount);
}

void AddLabel::Reset()
{
    setText(QStringLiteral("0"));
}
