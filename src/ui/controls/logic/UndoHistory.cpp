/*
 * Keeps text snapshots in two stacks. Ticks add to the undo stack, undone moves back by one entry,
 * and redone returns a text to it; callers fetch the target before reporting the step.
 */
#include "UndoHistory.h"

#include "platform/TextCompare.h"

bool UndoHistory::tick(const QString &name, const QString &currentText)
{
    if (!TextCompare::equals(name, u"undoAction"))
        return false;
    if (!TextCompare::equals(currentText, m_lastText))
        addUndoAction(currentText);
    // Updated even when only letter case changed, so later ticks compare with the latest text.
    m_lastText = currentText;
    return false;
}

void UndoHistory::addUndoAction(const QString &currentText)
{
    // A newly recorded text makes the undone ones unreachable.
    m_redo.clear();
    m_undo.append(currentText);
}

QString UndoHistory::undoTarget() const
{
    return canUndo() ? m_undo.at(m_undo.size() - 2) : QString();
}

void UndoHistory::undone(const QString &replaced)
{
    if (!canUndo())
        return;
    if (m_withRedo)
        m_redo.append(replaced);
    m_undo.removeLast();
}

QString UndoHistory::redoTarget() const
{
    return canRedo() ? m_redo.constLast() : QString();
}

void UndoHistory::redone(const QString &shown)
{
    if (!canRedo())
        return;
    m_undo.append(shown);
    m_redo.removeLast();
}
