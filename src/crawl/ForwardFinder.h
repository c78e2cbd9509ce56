#pragma once

// The index of a text at or after a position in a longer text, remembered
// while the caller's position only moves forward: the searches of one scan
// stay linear in the text's length however often they find nothing.

#include <QStringView>

class ForwardFinder final
{
public:
    // Both views must outlive the finder.
    ForwardFinder(QStringView text, QStringView what) : m_text(text), m_what(what) { }

    // -1 when there is none. `start` never goes back below an earlier one.
    qsizetype from(qsizetype start)
    {
        if (m_searched && (m_found < 0 || m_found >= start))
            return m_found;
        m_found = m_text.indexOf(m_what, start);
        m_searched = true;
        return m_found;
    }

private:
    QStringView m_text;
    QStringView m_what;
    qsizetype m_found = -1;
    bool m_searched = false;
};
