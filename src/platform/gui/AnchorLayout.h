#pragma once

// Designed windows place their controls at fixed positions and sizes (logical
// pixels) and lock some of them to window edges. This helper keeps the locks
// when the window is resized: a control locked left and right grows with the
// window, one locked right only moves with the right edge, and the same for
// top and bottom. Controls without locks stay where they were designed.

#include <QFlags>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

class AnchorLayout final : public QObject
{
    Q_OBJECT
public:
    enum Lock { LockLeft = 1, LockTop = 2, LockRight = 4, LockBottom = 8, LockAll = 15 };
    Q_DECLARE_FLAGS(Locks, Lock)

    // Follows the container's resizes from now on.
    explicit AnchorLayout(QWidget *container);
    ~AnchorLayout() override;

    // Records the control's current geometry against the container's size.
    void add(QWidget *control, Locks locks);
    // Records every control again, after its designed geometry was adjusted.
    void capture();
    // Places every control for the container's current size.
    void apply();

    // Where a control designed at `designed` in a container of `designedSize`
    // stands in a container of `size`.
    static QRect place(const QRect &designed, QSize designedSize, QSize size, Locks locks);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QPointer<QWidget> control;
        Locks locks;
        QRect designed;
        QSize designedSize;
    };
    QWidget *m_container;
    QList<Entry> m_entries;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(AnchorLayout::Locks)
