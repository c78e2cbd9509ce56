/*
 * Holds text-control rules that need no widget. Replacement reaches the control through two
 * callbacks, one reading its text and one changing a range, while the menu rules depend only on
 * the state passed in.
 */
#include "TextFieldRules.h"

#include <Qt>

#include "platform/TextCompare.h"

namespace TextFieldRules
{
bool stripTrailingLineEnd(QString &text)
{
    // The pair is tested first, or only its LF would be removed.
    if (text.endsWith(u"\r\n")) {
        text.chop(2);
        return true;
    }
    if (text.endsWith(u'\r') || text.endsWith(u'\n')) {
        text.chop(1);
        return true;
    }
    return false;
}

int keyCode(int qtKey, const QString &typed)
{
    switch (qtKey) {
    case Qt::Key_Enter:
        return kEnter;
    case Qt::Key_Return:
        return kReturn;
    case Qt::Key_Backspace:
        return kBackspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return kTab;
    case Qt::Key_Delete:
        return kDelete;
    case Qt::Key_Left:
        return kLeftArrow;
    case Qt::Key_Right:
        return kRightArrow;
    case Qt::Key_Up:
        return kUpArrow;
    case Qt::Key_Down:
        return kDownArrow;
    default:
        break;
    }
    // This is one UTF-16 unit, so a character outside the basic plane yields its first surrogate.
    return typed.isEmpty() ? 0 : int(typed.at(0).unicode());
}

bool isActionKey(int code)
{
    return code == kEnter || code == kReturn;
}

void replaceFirst(const TextReader &text, const RangeReplacer &replace, const QString &find, const QString &with)
{
    const qsizetype at = TextCompare::find(text(), find);
    if (at >= 0)
        replace(at, find.size(), with);
}

void replaceAll(const TextReader &text, const RangeReplacer &replace, const QString &find, const QString &with)
{
    qsizetype from = 0;
    for (;;) {
        // The text is read anew each round because the last replacement changed it.
        const qsizetype at = TextCompare::find(text(), find, from);
        if (at < 0)
            return;
        replace(at, find.size(), with);
        // Replacing "a" with "aa" would never end if the search resumed at the match itself.
        from = at + with.size();
    }
}

EditMenuEnabled editMenuEnabled(const EditState &s)
{
    EditMenuEnabled e;
    const bool selected = s.selectionLength != 0;
    e.undo = !s.readOnly && s.canUndo;
    e.cut = !s.readOnly && selected && !s.masked;
    e.copy = selected && !s.masked;
    e.paste = !s.readOnly && s.clipboardHasText;
    // Deleting stays possible in a masked field, unlike cut and copy, as it puts nothing on the
    // clipboard.
    e.del = !s.readOnly && selected;
    e.selectAll = s.selectionLength != s.textLength && s.textLength != 0;
    // A masked text is never read aloud.
    e.startSpeaking = s.textLength != 0 && !s.masked;
    e.stopSpeaking = true;
    return e;
}
} // namespace TextFieldRules
