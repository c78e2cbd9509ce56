/*
 * Maps each folded text to its rows; sync must run before a search, since find and contains look
 * only at the map.
 */
#include "ListSearchIndex.h"

#include <algorithm>

#include "platform/TextCompare.h"

void ListSearchIndex::clear()
{
    m_rows.clear();
    m_indexed = 0;
    m_stamp = 0;
}

void ListSearchIndex::sync(quint64 stamp, qsizetype rowCount, const std::function<QString(qsizetype)> &keyOf)
{
    // A new stamp or a smaller count makes the stored rows stale; otherwise only the added rows
    // are read.
    if (stamp != m_stamp || rowCount < m_indexed) {
        m_rows.clear();
        m_indexed = 0;
        m_stamp = stamp;
    }
    for (; m_indexed < rowCount; ++m_indexed)
        m_rows[TextCompare::foldKey(keyOf(m_indexed))].push_back(m_indexed);
}

qsizetype ListSearchIndex::find(const QString &text, qsizetype firstRow) const
{
    const auto it = m_rows.constFind(TextCompare::foldKey(text));
    if (it == m_rows.cend())
        return -1;
    // Rows were added in rising order, as the binary search needs: among 2, 5 and 9, firstRow 3
    // finds 5.
    const auto at = std::lower_bound(it->begin(), it->end(), std::max<qsizetype>(0, firstRow));
    return at == it->end() ? -1 : *at;
}

bool ListSearchIndex::contains(const QString &text) const
{
    return m_rows.contains(TextCompare::foldKey(text));
}
