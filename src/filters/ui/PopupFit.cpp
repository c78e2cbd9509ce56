/*
 * Fits a container from the inside out: group boxes are fitted first by recursion, then popups get
 * their height, then popups and one-line labels their width. Each step shifts the neighbours by
 * the amount gained, so the designed gaps remain. Last, the container grows by whatever its
 * content now overruns, and that amount is returned so that the caller can enlarge what surrounds
 * it.
 */
#include "PopupFit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

namespace PopupFit
{
namespace
{
// Child windows are left out because their geometry is in screen coordinates, not the container's.
QList<QWidget *> childControls(QWidget *container)
{
    QList<QWidget *> out;
    for (QObject *child : container->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && !w->isWindow())
            out.append(w);
    }
    return out;
}

// Two boxes share a row when their heights overlap. The comparison is strict: with top 74 and
// height 20, bottom() is 93, and a box starting at 93 is not on that row.
bool sameRow(const QRect &a, const QRect &b)
{
    return a.top() < b.bottom() && b.top() < a.bottom();
}

// Bounding box of the controls, for the margins kept around them.
QRect extent(const QList<QWidget *> &controls)
{
    QRect box;
    for (const QWidget *w : controls)
        box = box.united(w->geometry());
    return box;
}

// The control is itself in the list and grows through the second branch, since its top and height
// match its own. `before` must be read first, or the loop would compare against sizes it has
// already changed.
void growTaller(const QList<QWidget *> &controls, QWidget *control, int dh)
{
    const QRect before = control->geometry();
    for (QWidget *w : controls) {
        const QRect g = w->geometry();
        if (g.top() >= before.bottom())
            w->move(g.x(), g.y() + dh);
        else if (g.top() == before.top() && g.height() == before.height())
            w->resize(g.width(), g.height() + dh);
    }
}

void growWider(const QList<QWidget *> &controls, QWidget *control, int dw)
{
    const QRect before = control->geometry();
    control->resize(before.width() + dw, before.height());
    for (QWidget *w : controls) {
        const QRect g = w->geometry();
        if (w != control && sameRow(g, before) && g.left() >= before.right())
            w->move(g.x() + dw, g.y());
    }
}

QSize needed(const QComboBox *combo)
{
    return combo->sizeHint().expandedTo(combo->minimumSizeHint());
}
} // namespace

QSize fitPopups(QWidget *container)
{
    const QList<QWidget *> controls = childControls(container);
    const QRect designed = extent(controls);
    // The margins are measured before anything moves. QRect::right() is one less than the true
    // edge, but the same offset returns in the final sum and cancels out.
    const QSize margin(container->width() - designed.right(), container->height() - designed.bottom());
    for (QWidget *w : controls) {
        if (auto *box = qobject_cast<QGroupBox *>(w)) {
            const QSize grown = fitPopups(box);
            if (grown.height() > 0) {
                // The recursive call has already enlarged the box. It is set back to its old
                // height so that growTaller finds its row mates and the controls below by the
                // designed edge: 116 after growing by 6 goes back to 110, then to 116 again.
                box->resize(box->width(), box->height() - grown.height());
                growTaller(controls, box, grown.height());
            }
            if (grown.width() > 0) {
                box->resize(box->width() - grown.width(), box->height());
                growWider(controls, box, grown.width());
            }
        }
    }
    for (QWidget *w : controls) {
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // A popup already raised along with its row gives zero or less here, so the row does
            // not grow twice for one need.
            const int dh = needed(combo).height() - combo->height();
            if (dh > 0)
                growTaller(controls, combo, dh);
        }
    }
    for (QWidget *w : controls) {
        int dw = 0;
        if (auto *combo = qobject_cast<QComboBox *>(w))
            dw = needed(combo).width() - combo->width();
        else if (auto *label = qobject_cast<QLabel *>(w); label && !label->wordWrap())
            dw = label->sizeHint().width() - label->width();
        if (dw > 0)
            growWider(controls, w, dw);
    }
    const QRect now = extent(controls);
    // With a width of 479 and a right edge moved from 458 to 470, the margin is 21 and the growth
    // 470 + 21 - 479 = 12. The lower bound of 0 keeps a container from shrinking.
    const QSize grown(qMax(0, now.right() + margin.width() - container->width()),
        qMax(0, now.bottom() + margin.height() - container->height()));
    container->resize(container->size() + grown);
    return grown;
}
} // namespace PopupFit
