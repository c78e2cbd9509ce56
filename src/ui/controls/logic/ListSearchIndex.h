#pragma once

// An index of one column's texts (or tags as text) for searches that ignore
// case: the rows of each folded text, in row order. It follows the rows'
// stamp: appended rows are indexed incrementally, any other change rebuilds
// it at the next search.

#include <functional>
#include <vector>

#include <QHash>
#include <QString>

class ListSearchIndex final
{
public:
    // Brings the index up to date with `rowCount` rows whose texts `keyOf`
    // gives.
    void sync(quint64 stamp, qsizetype rowCount, const std::function<QString(qsizetype)> &keyOf);
    // The first row from `firstRow` on whose text equals `text`, or -1.
    qsizetype find(const QString &text, qsizetype firstRow = 0) const;
    bool contains(const QString &text) const;
    void clear();

private:
    quint64 m_stamp = 0;
    qsizetype m_indexed = 0;
    QHash<QString, std::vector<qsizetype>> m_rows;
};
