/*
 * Stores each row as its cell texts plus an optional Extra record. extra() creates that record on
 * first use, while extraOf() only looks it up, so getters return defaults for rows without one.
 * Methods that read or set one row's values index m_rows unchecked, so the row must lie between 0
 * and count() - 1; insert and remove clamp instead. Columns may exceed what a row holds.
 */
#include "ListboxRows.h"

#include <algorithm>
#include <numeric>

void ListboxRows::append(const QString &text)
{
    Row row;
    row.cells.append(text);
    m_rows.push_back(std::move(row));
}

void ListboxRows::appendCells(QList<QString> &&cells)
{
    Row row;
    row.cells = std::move(cells);
    m_rows.push_back(std::move(row));
}

void ListboxRows::insert(qsizetype row, const QString &text, int indent)
{
    row = std::clamp<qsizetype>(row, 0, count());
    Row r;
    r.cells.append(text);
    // Only an indented row pays for a side record.
    if (indent != 0) {
        r.extra = std::make_unique<Extra>();
        r.extra->indent = indent;
    }
    m_rows.insert(m_rows.begin() + row, std::move(r));
    // Even an insert at the very end changes the stamp, unlike append and appendCells.
    touch();
}

void ListboxRows::remove(qsizetype row, qsizetype n)
{
    if (row < 0 || n <= 0 || row >= count())
        return;
    // With 10 rows, removing 5 from row 8 is cut to 2, which keeps the erase range inside the
    // array.
    n = std::min(n, count() - row);
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + row + n);
    touch();
}

void ListboxRows::clear()
{
    m_rows.clear();
    touch();
}

QString ListboxRows::text(qsizetype row, int column) const
{
    const auto &cells = m_rows[size_t(row)].cells;
    return column >= 0 && column < cells.size() ? cells[column] : QString();
}

void ListboxRows::setText(qsizetype row, int column, const QString &text)
{
    if (column < 0)
        return;
    auto &cells = m_rows[size_t(row)].cells;
    if (column >= cells.size()) {
        // A missing cell already reads empty, so nothing is stored and the stamp stays the same.
        if (text.isEmpty())
            return;
        // Setting column 3 of a one-cell row makes four cells, with columns 1 and 2 empty.
        cells.resize(column + 1);
    }
    cells[column] = text;
    touch();
}

ListboxRows::Extra &ListboxRows::extra(qsizetype row)
{
    auto &slot = m_rows[size_t(row)].extra;
    if (!slot)
        slot = std::make_unique<Extra>();
    return *slot;
}

QVariant ListboxRows::tag(qsizetype row, int column) const
{
    const Extra *e = extraOf(row);
    return e ? e->tags.value(column) : QVariant();
}

void ListboxRows::setTag(qsizetype row, int column, const QVariant &tag)
{
    // Clearing a tag must not create a record just to remove nothing from it.
    if (!tag.isValid() && !extraOf(row))
        return;
    if (tag.isValid())
        extra(row).tags.insert(column, tag);
    else
        extra(row).tags.remove(column);
    touch();
}

ListboxRows::CheckState ListboxRows::check(qsizetype row, int column) const
{
    const Extra *e = extraOf(row);
    return e ? CheckState(e->checks.value(column, Unchecked)) : Unchecked;
}

void ListboxRows::setCheck(qsizetype row, int column, CheckState state)
{
    // Unchecked is what check() returns without a record. Once a record exists the value is
    // stored, which overwrites an earlier Checked.
    if (state == Unchecked && !extraOf(row))
        return;
    extra(row).checks.insert(column, state);
}

int ListboxRows::cellType(qsizetype row, int column) const
{
    const Extra *e = extraOf(row);
    return e ? e->cellTypes.value(column, 0) : 0;
}

void ListboxRows::setCellType(qsizetype row, int column, int type)
{
    extra(row).cellTypes.insert(column, type);
}

int ListboxRows::alignmentOffset(qsizetype row, int column) const
{
    const Extra *e = extraOf(row);
    return e ? e->offsets.value(column, 0) : 0;
}

void ListboxRows::setAlignmentOffset(qsizetype row, int column, int offset)
{
    extra(row).offsets.insert(column, offset);
}

quint8 ListboxRows::style(qsizetype row, int column) const
{
    const Extra *e = extraOf(row);
    return e ? e->styles.value(column, Plain) : quint8(Plain);
}

void ListboxRows::setStyle(qsizetype row, int column, quint8 style)
{
    if (style == Plain && !extraOf(row))
        return;
    // Removing the entry keeps the list short, and style() reads a missing entry as Plain.
    if (style == Plain)
        extra(row).styles.remove(column);
    else
        extra(row).styles.insert(column, style);
}

QVariant ListboxRows::rowTag(qsizetype row) const
{
    const Extra *e = extraOf(row);
    return e ? e->rowTag : QVariant();
}

void ListboxRows::setRowTag(qsizetype row, const QVariant &tag)
{
    extra(row).rowTag = tag;
}

int ListboxRows::indent(qsizetype row) const
{
    const Extra *e = extraOf(row);
    return e ? e->indent : 0;
}

bool ListboxRows::isFolder(qsizetype row) const
{
    const Extra *e = extraOf(row);
    return e && e->folder;
}

void ListboxRows::setFolder(qsizetype row, bool folder)
{
    extra(row).folder = folder;
}

bool ListboxRows::isExpanded(qsizetype row) const
{
    const Extra *e = extraOf(row);
    return e && e->expanded;
}

void ListboxRows::setExpanded(qsizetype row, bool expanded)
{
    extra(row).expanded = expanded;
}

QVariant ListboxRows::picture(qsizetype row) const
{
    const Extra *e = extraOf(row);
    return e ? e->picture : QVariant();
}

void ListboxRows::setPicture(qsizetype row, const QVariant &picture)
{
    // An invalid picture clears the old one, but only where a record exists to hold it.
    if (!picture.isValid() && !extraOf(row))
        return;
    extra(row).picture = picture;
}

void ListboxRows::swapColumns(int a, int b)
{
    if (a == b || a < 0 || b < 0)
        return;
    // Swapping columns 0 and 4 needs five cells, so a two-cell row is padded first.
    const int needed = std::max(a, b) + 1;
    for (Row &row : m_rows) {
        if (row.cells.size() < needed)
            row.cells.resize(needed);
        std::swap(row.cells[a], row.cells[b]);
        if (row.extra) {
            // Both values are taken out before either goes back, or the first insert would
            // overwrite the other. A missing tag comes back invalid and is not stored, so absent
            // entries stay absent.
            QVariant ta = row.extra->tags.take(a);
            QVariant tb = row.extra->tags.take(b);
            if (tb.isValid())
                row.extra->tags.insert(a, tb);
            if (ta.isValid())
                row.extra->tags.insert(b, ta);
            // A missing style comes back as 0, which is Plain, and is likewise not stored.
            const quint8 sa = row.extra->styles.take(a);
            const quint8 sb = row.extra->styles.take(b);
            if (sb != Plain)
                row.extra->styles.insert(a, sb);
            if (sa != Plain)
                row.extra->styles.insert(b, sa);
        }
    }
    touch();
}

void ListboxRows::sortByColumn(int column, bool ascending, std::vector<qsizetype> *permutation)
{
    // Positions are sorted instead of rows, so the keys stay in place and the permutation falls
    // out of it. Texts "b", "A", "c" in ascending order give {1, 0, 2}.
    std::vector<qsizetype> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Folding each text once is far cheaper than comparing without regard
    // to case at every step of the sort.
    std::vector<QString> keys(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const auto &cells = m_rows[i].cells;
        // A row without this cell keeps an empty key, which comes first ascending and last
        // descending.
        if (column >= 0 && column < cells.size())
            keys[i] = cells[column].toCaseFolded();
    }
    std::stable_sort(order.begin(), order.end(), [&keys, ascending](qsizetype l, qsizetype r) {
        const int c = QStringView(keys[size_t(l)]).compare(QStringView(keys[size_t(r)]));
        // Equal keys give false in both directions, so they keep their old order even when
        // descending; reversing an ascending result would not do that.
        return ascending ? c < 0 : c > 0;
    });
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    // Rows own their record through a unique_ptr and can only be moved. Each old position occurs
    // once in the order, so no row is moved from twice.
    for (qsizetype from : order)
        sorted.push_back(std::move(m_rows[size_t(from)]));
    m_rows = std::move(sorted);
    // The order is given away last, since the loop above still reads it.
    if (permutation)
        *permutation = std::move(order);
    touch();
}
