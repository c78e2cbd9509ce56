/*
 * Guards a line edit by two routes: keyPressEvent judges a key before it edits, and
 * baseTextChanged repairs the whole text after other changes. They share blocktextchange, which
 * lets the one change made by an accepted key past the repair. Both take their rules from
 * NumbFieldFilter with the current switches and bounds.
 */
#include "NumbField.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "logic/TextFieldRules.h"
#include "platform/gui/MenuDispatcher.h"

NumbField::NumbField(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &NumbField::baseTextChanged);
}

// Runs once, at the first show at the latest, and resets the switches and maxvalue but not
// minvalue. Settings made earlier are overwritten, so make them in a slot on Open, which is
// emitted last, or afterwards.
void NumbField::open()
{
    if (m_opened)
        return;
    m_opened = true;
    IntegersOnly = false;
    PlusMinusAllowed = false;
    blocktextchange = false;
    maxvalue = NumbFieldFilter::kDefaultMaxValue;
    Q_EMIT Open();
}

void NumbField::showEvent(QShowEvent *event)
{
    open();
    QLineEdit::showEvent(event);
}

NumbFieldFilter::Options NumbField::options() const
{
    return {IntegersOnly, PlusMinusAllowed, minvalue, maxvalue};
}

void NumbField::keyPressEvent(QKeyEvent *event)
{
    // Shortcuts (paste, undo, select all) are menu commands, not typed keys;
    // what they bring in passes the change filter.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    blocktextchange = false;
    const int code = TextFieldRules::keyCode(event->key(), event->text());
    const NumbFieldFilter::KeyDecision decision = NumbFieldFilter::filterKey(code, text(), cursorPosition(), options());
    if (decision.swallow) {
        event->accept();
        return;
    }
    // A typed value is not bounded yet: with a minimum of 10, the 1 of 15 must be allowed to stand
    // until the field is left.
    blocktextchange = decision.editsText;
    QLineEdit::keyPressEvent(event);
    // A key that changed nothing (Backspace at the start) must not let the
    // next change, a paste perhaps, past the filter.
    blocktextchange = false;
}

void NumbField::baseTextChanged()
{
    if (blocktextchange) {
        blocktextchange = false;
        return;
    }
    const QString current = text();
    const QString kept = NumbFieldFilter::checkmaxandmin(NumbFieldFilter::keptText(current, options()), options());
    if (kept == current)
        return;
    // This re-enters baseTextChanged through textChanged; the nested call ends once the filter
    // leaves the text unchanged.
    setText(kept);
    Q_EMIT TextChange();
}

bool NumbField::checkchar(QChar character, qint64 position) const
{
    return NumbFieldFilter::checkchar(character, position, text(), options());
}

void NumbField::checkmaxandmin()
{
    const QString clamped = NumbFieldFilter::checkmaxandmin(text(), options());
    if (clamped != text()) {
        // Already clean: the change filter finds nothing to do.
        setText(clamped);
    }
}

std::optional<double> NumbField::value() const
{
    return NumbFieldFilter::value(text(), options());
}

void NumbField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    MenuDispatcher::enablePass();
    Q_EMIT GotFocus();
}

void NumbField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A popup, such as the context menu, takes the focus only for a while, so a half-typed value
    // is left alone.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    MenuDispatcher::enablePass();
    // Done before LostFocus, so its listeners read the bounded value.
    checkmaxandmin();
    Q_EMIT LostFocus();
}
