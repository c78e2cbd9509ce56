/*
 * Turns Qt's index change into the class's own signals and offers searches that select the first
 * matching row. A mouse press sets UserMouseDown, and the next reported change reads and clears it
 * to decide whether UserSelected goes out before Change. The searches use setCurrentIndex, so
 * their selections are reported on the same path, but choosing the row that is already current
 * reports nothing.
 */
#include "EnhancedPopup.h"

#include <QMouseEvent>

#include "core/kZezerConstants.h"
#include "logic/PopupLookup.h"
#include "platform/TextCompare.h"

EnhancedPopup::EnhancedPopup(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, &EnhancedPopup::selectionChanged);
}

void EnhancedPopup::selectionChanged()
{
    // This return also leaves UserMouseDown and LastSelectedIndex untouched.
    if (preventChange)
        return;
    if (UserMouseDown)
        Q_EMIT UserSelected();
    UserMouseDown = false;
    Q_EMIT Change();
    // Must stay after the signals: on a move from row 2 to row 5 the handlers read 2, and only
    // then is 5 stored.
    LastSelectedIndex = currentIndex();
}

void EnhancedPopup::mousePressEvent(QMouseEvent *event)
{
    // Set before the hook runs, so a change made inside the hook counts as the user's.
    UserMouseDown = true;
    const QPoint at = event->position().toPoint();
    if (onMouseDown && onMouseDown(at.x(), at.y())) {
        event->accept();
        return;
    }
    QComboBox::mousePressEvent(event);
}

void EnhancedPopup::mouseReleaseEvent(QMouseEvent *event)
{
    UserMouseDown = false;
    const QPoint at = event->position().toPoint();
    if (onMouseUp && onMouseUp(at.x(), at.y())) {
        event->accept();
        return;
    }
    QComboBox::mouseReleaseEvent(event);
}

void EnhancedPopup::AddRow(const QString &text, const QVariant &tag)
{
    addItem(text, tag);
}

QStringList EnhancedPopup::rows() const
{
    QStringList all;
    for (int i = 0; i < count(); ++i)
        all.append(itemText(i));
    return all;
}

void EnhancedPopup::selectFirst(const std::function<bool(int row)> &matches)
{
    // Without a match the current selection stays.
    const int n = count();
    for (int row = 0; row < n; ++row) {
        if (matches(row)) {
            setCurrentIndex(row);
            return;
        }
    }
}

void EnhancedPopup::SelectText(const QString &text)
{
    selectFirst([&](int row) { return PopupLookup::textMatches(itemText(row), text); });
}

void EnhancedPopup::SelectRowTag(const QString &tag)
{
    // An empty tag is not searched for: it selects row 0 when that holds the No_Selection text and
    // otherwise clears the selection.
    if (tag.isEmpty()) {
        const bool placeholder = count() > 0 && TextCompare::equals(itemText(0), kZezerConstants::No_Selection());
        setCurrentIndex(placeholder ? 0 : -1);
        return;
    }
    selectFirst([&](int row) { return TextCompare::equals(PopupLookup::tagText(itemData(row)), tag); });
}

void EnhancedPopup::SelectRowTagVariant(const QVariant &tag)
{
    selectFirst([&](int row) { return PopupLookup::tagsEqual(itemData(row), tag); });
}

void EnhancedPopup::SelectRowTagInt64(qint64 value)
{
    selectFirst([&](int row) { return PopupLookup::tagInt64(itemData(row)) == value; });
}

qint64 EnhancedPopup::IndexOf(const QString &text) const
{
    return PopupLookup::indexOf(rows(), text);
}
