/*
 * Makes fixed-position windows fit their text and supplies matching fonts, labels and link
 * colours. fitWindow calls growToText, which first widens buttons sideways and then walks the
 * controls from top to bottom, growing each one and pushing down what lies below. extraHeight
 * calls growToText again for tab pages and group boxes, so nested content is settled before its
 * container is measured. The growth comes back as a pixel count that the caller adds to its own
 * height.
 */
#include "DesignFit.h"

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>

namespace DesignFit
{
namespace
{
// Controls whose tops lie this close to another's bottom count as below it.
constexpr int kRowSlack = 2;

// How much taller a control must be for its text.
int extraHeight(QWidget *control)
{
    if (auto *label = qobject_cast<QLabel *>(control)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return 0;
        // A one-line label that is too wide switches to wrapping, which turns missing width into
        // extra height: 150 pixels of text in a 100 pixel label typically becomes two lines.
        if (!label->wordWrap() && label->sizeHint().width() > label->width())
            label->setWordWrap(true);
        const int needs = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        return qMax(0, needs - label->height());
    }
    if (qobject_cast<QLineEdit *>(control) || qobject_cast<QComboBox *>(control))
        return qMax(0, control->minimumSizeHint().height() - control->height());
    if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        if (button->text().isEmpty())
            return 0;
        // Text height plus 4 pixels: a 17 pixel font needs 21, so a 20 pixel high button grows by
        // 1.
        return qMax(0, button->fontMetrics().height() + 4 - button->height());
    }
    if (auto *tabs = qobject_cast<QTabWidget *>(control)) {
        int most = 0;
        // The pages share one area, so the page that grows most decides: growths of 0, 12 and 5
        // give 12.
        for (int i = 0; i < tabs->count(); ++i)
            most = qMax(most, growToText(tabs->widget(i)));
        return most;
    }
    if (auto *box = qobject_cast<QGroupBox *>(control))
        return box->layout() ? 0 : growToText(box);
    return 0;
}

// How much wider a push button, check box or radio button must be for its text.
int extraWidth(QAbstractButton *button)
{
    if (button->text().isEmpty())
        return 0;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox *>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton *>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<QPushButton *>(button))
        return 0;
    // The style says how much of the present size is left for the text, inside a push button's
    // frame or beside the indicator of a check box or radio button.
    const QRect room = button->style()->subElementRect(contents, &option, button);
    int needs = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
    if (!button->icon().isNull())
        needs += button->iconSize().width() + 4;
    return qMax(0, needs - room.width());
}

// Widens the buttons of each row; a row that ends near the container's right
// edge keeps its right edge, the others their left.
void widenButtons(QWidget *container, const QList<QWidget *> &children)
{
    QList<QAbstractButton *> buttons;
    for (QWidget *child : children) {
        if (auto *button = qobject_cast<QAbstractButton *>(child))
            buttons << button;
    }
    // Sorted by left edge, so every row collected below runs from left to right and row.last() is
    // its rightmost button.
    std::sort(buttons.begin(), buttons.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    QList<QAbstractButton *> done;
    for (QAbstractButton *first : std::as_const(buttons)) {
        if (done.contains(first))
            continue;
        QList<QAbstractButton *> row;
        for (QAbstractButton *other : std::as_const(buttons)) {
            if (!done.contains(other) && qAbs(other->y() - first->y()) <= kRowSlack)
                row << other;
        }
        done += row;
        // Example: in a 400 pixel wide container, a last button whose right edge is at 380 leaves
        // 20, so the row counts as right-aligned.
        const bool rightAligned = container->width() - row.last()->geometry().right() < 40;
        int shift = 0;
        if (rightAligned) {
            // Runs from right to left, adding up the growth. If the last button needs 10 more and
            // its neighbour 6, the last moves left by 10 and the neighbour by 16, which keeps the
            // gap between them.
            for (qsizetype i = row.size() - 1; i >= 0; --i) {
                QAbstractButton *b = row.at(i);
                const int extra = extraWidth(b);
                shift += extra;
                b->setGeometry(b->x() - shift, b->y(), b->width() + extra, b->height());
            }
        } else {
            for (QAbstractButton *b : std::as_const(row)) {
                const int extra = extraWidth(b);
                b->setGeometry(b->x() + shift, b->y(), b->width() + extra, b->height());
                shift += extra;
            }
        }
    }
}
} // namespace

int growToText(QWidget *container)
{
    // A container with a layout is left alone, since the layout would override any geometry set
    // here.
    if (!container || container->layout())
        return 0;
    QList<QWidget *> children;
    for (QObject *object : container->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isWindow())
            children << child;
    }
    // Widening changes only x and width, so the vertical pass below still reads the designed tops
    // and heights.
    widenButtons(container, children);

    // Top to bottom: a control moves down by the most that any control above
    // it moved and grew.
    std::sort(children.begin(), children.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
    struct Placed {
        QWidget *control;
        QRect designed;
        int shift;
        int extra;
    };
    QList<Placed> placed;
    int oldBottom = 0;
    int newBottom = 0;
    for (QWidget *child : std::as_const(children)) {
        const QRect designed = child->geometry();
        int shift = 0;
        for (const Placed &above : std::as_const(placed)) {
            // Takes the largest push, not the sum, because a control's shift already includes what
            // moved it. If A grows by 12, B below it shifts by 12 and grows by 5, then C below
            // both shifts by 17. Designed positions are compared, so moves already made cannot
            // change who is below whom.
            if (above.designed.bottom() <= designed.top() + kRowSlack && above.extra + above.shift > shift)
                shift = above.extra + above.shift;
        }
        const int extra = extraHeight(child);
        child->setGeometry(designed.x(), designed.y() + shift, designed.width(), designed.height() + extra);
        placed.append({child, designed, shift, extra});
        oldBottom = qMax(oldBottom, designed.bottom());
        newBottom = qMax(newBottom, child->geometry().bottom());
    }
    // Compares the lowest edges before and after, so growth that ends above the old lowest edge
    // adds nothing to the result.
    return qMax(0, newBottom - oldBottom);
}

void fitWindow(QWidget *window, QWidget *content)
{
    const int growth = growToText(content);
    if (growth <= 0)
        return;
    // Equal minimum and maximum sizes mean a fixed window; a plain resize would be held to the old
    // size, so both limits have to move.
    const bool fixed = window->minimumSize() == window->maximumSize();
    const QSize size(window->width(), window->height() + growth);
    if (fixed)
        window->setFixedSize(size);
    else
        window->resize(size);
}

QColor readableLinkColour(const QPalette &palette)
{
    const auto luminance = [](const QColor &c) {
        // Undoes the sRGB curve, because the weights below apply to linear light.
        const auto channel = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const auto contrast = [&](const QColor &a, const QColor &b) {
        const qreal la = luminance(a);
        const qreal lb = luminance(b);
        // The lighter colour goes on top, so the order of the arguments does not matter. Black on
        // white gives 1.05 / 0.05 = 21.
        return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
    };
    const QColor background = palette.color(QPalette::Window);
    QColor link = palette.color(QPalette::Link);
    const bool darkBackground = luminance(background) < 0.2;
    // 4.5:1 is what text needs to be read comfortably (WCAG AA).
    for (int step = 0; step < 20 && contrast(link, background) < 4.5; ++step)
        link = darkBackground ? link.lighter(115) : link.darker(115);
    // Twenty steps may not be enough: lighter() scales brightness, so a black link stays black on
    // a dark background. A fixed colour then takes over.
    if (contrast(link, background) < 4.5)
        link = darkBackground ? QColor(0x8a, 0xb4, 0xf8) : QColor(0x1a, 0x4f, 0xb0);
    return link;
}

QFont designFont(const QWidget *widget, int designedPoints, bool bold)
{
    QFont font = widget->font();
    const qreal size = font.pointSizeF();
    // A font sized in pixels reports a negative point size and is left as it is. Example: a 10
    // point widget font and a design of 11 give 8.46, which is raised to the floor of 9. Designs
    // of 13 points or more keep the widget's size.
    if (size > 0 && designedPoints < 13)
        font.setPointSizeF(qMax(size * designedPoints / 13, size - 1));
    font.setBold(bold);
    return font;
}

QLabel *plainLabel(QWidget *parent, const QString &text, const QRect &geometry, const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(geometry);
    label->setFont(font);
    return label;
}
} // namespace DesignFit
