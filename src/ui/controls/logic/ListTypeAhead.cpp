/*
 * Selects rows by typed keys, either stepping through rows with the same first letter or searching
 * for the whole buffer. The buffer, the last key's time and the mode flag carry over between calls
 * until restart resets them.
 */
#include "ListTypeAhead.h"

namespace
{
bool firstCharIs(const QString &text, const QString &key)
{
    return !text.isEmpty() && QStringView(text).left(1).compare(key, Qt::CaseInsensitive) == 0;
}
} // namespace

void ListTypeAhead::restart(const QString &key, qint64 now)
{
    m_buffer = key;
    m_lastTime = now;
    m_didEncounterNonRepeatedChar = false;
}

ListTypeAhead::Result ListTypeAhead::key(const QString &key, bool modifierHeld, qint64 nowTicks, int listIndex,
    int rowCount, const std::function<QString(int)> &textOf)
{
    const ushort code = key.isEmpty() ? 0 : key.at(0).unicode();
    if (code < 32 || code > 126 || modifierHeld) {
        restart(key, nowTicks);
        return {};
    }
    // The window runs from the previous key, not the first, so steady typing can go on extending
    // the text.
    if (nowTicks < m_lastTime + kWindowTicks) {
        m_buffer += key;
        m_lastTime = nowTicks;
    } else {
        restart(key, nowTicks);
    }

    Result result;
    result.taken = true;
    // Once a whole-text search has run, stepping stays off until a restart: b, b typed quickly
    // with Apple selected searches for b, then bb.
    if (listIndex >= 0 && listIndex < rowCount && firstCharIs(textOf(listIndex), key) &&
        !m_didEncounterNonRepeatedChar) {
        for (int row = listIndex + 1; row < rowCount; ++row) {
            if (firstCharIs(textOf(row), key)) {
                result.select = row;
                return result;
            }
        }
        // The wrap includes the selected row, so a sole match is selected again.
        for (int row = 0; row <= listIndex; ++row) {
            if (firstCharIs(textOf(row), key)) {
                result.select = row;
                return result;
            }
        }
        return result;
    }
    m_didEncounterNonRepeatedChar = true;
    for (int row = 0; row < rowCount; ++row) {
        if (textOf(row).startsWith(m_buffer, Qt::CaseInsensitive)) {
            result.select = row;
            return result;
        }
    }
    result.beep = true;
    return result;
}
