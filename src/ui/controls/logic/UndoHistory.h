#pragma once

// The snapshot history behind the undo text field and text area: a timer
// tick records the whole text when it changed since the previous tick
// (letter case alone does not count), and undo steps back one snapshot.
// The field also keeps the texts an undo replaced, for redo; the area does
// not. The first snapshot is the base state and cannot be undone.

#include <QString>
#include <QStringList>

class UndoHistory final
{
public:
    explicit UndoHistory(bool withRedo) : m_withRedo(withRedo) { }

    // The "undoAction" tick with the control's current text. Other message
    // names record nothing. Always false, as the messenger's answer.
    bool tick(const QString &name, const QString &currentText);
    // Forgets the texts undone and records the current text.
    void addUndoAction(const QString &currentText);

    bool canUndo() const { return m_undo.size() >= 2; }
    // The text an undo shows: the next-to-last snapshot.
    QString undoTarget() const;
    // After the control showed undoTarget(): `replaced` is the text it had.
    void undone(const QString &replaced);

    bool canRedo() const { return m_withRedo && !m_redo.isEmpty(); }
    QString redoTarget() const;
    // After the control showed redoTarget(): `shown` is its text now.
    void redone(const QString &shown);

    const QStringList &undoString() const { return m_undo; }
    const QStringList &redoString() const { return m_redo; }
    const QString &lastText() const { return m_lastText; }

private:
    QStringList m_undo;
    QStringList m_redo;
    QString m_lastText;
    bool m_withRedo;
};
