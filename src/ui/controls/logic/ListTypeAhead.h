#pragma once

// Type-ahead selection of a list: printable keys typed within half a second
// (30 ticks) of each other build a search text. While the keys repeat the
// selected row's first letter they step through the rows starting with it,
// wrapping at the end; otherwise the first row beginning with the whole text
// is chosen. Letters match without regard to case.

#include <functional>

#include <QString>

class ListTypeAhead final
{
public:
    struct Result {
        bool taken = false;
        // The row to select, or -1 for no change.
        int select = -1;
        bool beep = false;
    };

    static constexpr qint64 kWindowTicks = 30;

    // `modifierHeld` is Alt, Control or Command. `textOf` gives the text of
    // a row in the searched column.
    Result key(const QString &key, bool modifierHeld, qint64 nowTicks, int listIndex, int rowCount,
        const std::function<QString(int)> &textOf);

    QString buffer() const { return m_buffer; }

private:
    void restart(const QString &key, qint64 now);

    QString m_buffer;
    qint64 m_lastTime = 0;
    bool m_didEncounterNonRepeatedChar = false;
};
