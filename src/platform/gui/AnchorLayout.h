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

#include "platform/ControlGeometry.h"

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

    // The control's rectangle in its window's coordinates, with its shadow
    // size.
    static WindowRect windowRect(const QWidget *control);
    // Places the control by window coordinates and keeps the size as its
    // shadow (Qt gets the size clamped at 0).
    static void setWindowRect(QWidget *control, const WindowRect &rect);
    static void setWindowLeft(QWidget *control, qint64 left);
    static void setWindowTop(QWidget *control, qint64 top);
    static void setWindowWidth(QWidget *control, qint64 width);
    static void setWindowHeight(QWidget *control, qint64 height);
    // Start or size along x (alongX) or y.
    static void setWindowStart(QWidget *control, bool alongX, qint64 value);
    static void setWindowSize(QWidget *control, bool alongX, qint64 value);

    // Edge locks of a control; add() records them too.
    static void setLocks(QWidget *control, Locks locks);
    static Locks locks(const QWidget *control);

    // Enters a designed control into its window's ordered control list with
    // its kind (Other: worked out from its Qt class) and the page of the
    // tab or page panel it lies on. A control that has no window yet is
    // entered into its window's list when it is entered again after being
    // placed; entering it again otherwise only updates kind and page.
    static void registerControl(QWidget *control, ControlKind kind = ControlKind::Other, int page = 0);
    // The window's designed controls in the order they were entered, those
    // inside containers included; deleted ones drop out.
    static QList<QWidget *> controls(const QWidget *window);
    // The registered kind, or the kind the Qt class stands for.
    static ControlKind kind(const QWidget *control);
    static bool isKind(const QWidget *control, ControlKind base);
    // The nearest enclosing designed control, or null on the window itself.
    static QWidget *container(const QWidget *control);
    static int page(const QWidget *control);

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
