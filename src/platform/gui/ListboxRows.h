#pragma once

// The rows of a list box, kept apart from any widget: one contiguous array of
// rows, each with its cell texts; the rarely used per-cell settings (tags,
// check boxes, cell types, alignment offsets, bold and italic) and the row
// settings (indentation, folder, expanded, picture) live in a side record
// that only rows using them carry, so a plain list of 100,000 rows stays
// small.
//
// Sorting is stable and compares texts without regard to case. `stamp()`
// changes with every edit except appending rows, so a search index can tell
// whether it may index only the new rows.

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <QList>
#include <QString>
#include <QVariant>

class ListboxRows final
{
public:
    enum CheckState : quint8 { Unchecked = 0, Indeterminate = 1, Checked = 2 };
    enum CellStyle : quint8 { Plain = 0, Bold = 1, Italic = 2 };

    qsizetype count() const { return qsizetype(m_rows.size()); }
    quint64 stamp() const { return m_stamp; }

    // Room for `rows` rows in all, growing geometrically.
    void reserve(qsizetype rows)
    {
        if (size_t(rows) > m_rows.capacity())
            m_rows.reserve(std::max(size_t(rows), m_rows.capacity() * 2));
    }
    // Appends a row whose column 0 holds the text.
    void append(const QString &text);
    // Appends a row with these cells, moved in.
    void appendCells(QList<QString> &&cells);
    void insert(qsizetype row, const QString &text, int indent);
    void remove(qsizetype row, qsizetype count = 1);
    void clear();

    QString text(qsizetype row, int column) const;
    // All cells of a row; cells past its end read empty.
    const QList<QString> &cells(qsizetype row) const { return m_rows[size_t(row)].cells; }
    void setText(qsizetype row, int column, const QString &text);

    QVariant tag(qsizetype row, int column) const;
    void setTag(qsizetype row, int column, const QVariant &tag);
    CheckState check(qsizetype row, int column) const;
    void setCheck(qsizetype row, int column, CheckState state);
    // 0 = the column's type (default), else the cell's own type.
    int cellType(qsizetype row, int column) const;
    void setCellType(qsizetype row, int column, int type);
    int alignmentOffset(qsizetype row, int column) const;
    void setAlignmentOffset(qsizetype row, int column, int offset);
    // CellStyle flags.
    quint8 style(qsizetype row, int column) const;
    void setStyle(qsizetype row, int column, quint8 style);

    QVariant rowTag(qsizetype row) const;
    void setRowTag(qsizetype row, const QVariant &tag);
    int indent(qsizetype row) const;
    bool isFolder(qsizetype row) const;
    void setFolder(qsizetype row, bool folder);
    bool isExpanded(qsizetype row) const;
    void setExpanded(qsizetype row, bool expanded);
    // The row's picture, drawn at its start; a QPixmap kept in a variant so
    // that the rows need no GUI types. Copies share the pixels.
    QVariant picture(qsizetype row) const;
    void setPicture(qsizetype row, const QVariant &picture);

    // Exchanges the texts, tags and styles of two columns in every row.
    void swapColumns(int a, int b);
    // Stable sort of all rows by one column's text; `permutation` receives,
    // for each new position, the row's old position.
    void sortByColumn(int column, bool ascending, std::vector<qsizetype> *permutation);

private:
    // A row sets few cells' values: a flat list costs a few bytes where a
    // hash costs kilobytes, which a list of many rejected URLs with a tag
    // each would feel.
    template<typename T>
    struct CellValues {
        std::vector<std::pair<int, T>> items;

        const T *find(int column) const
        {
            for (const auto &item : items) {
                if (item.first == column)
                    return &item.second;
            }
            return nullptr;
        }
        T value(int column, const T &otherwise = T()) const
        {
            const T *found = find(column);
            return found ? *found : otherwise;
        }
        void insert(int column, const T &value)
        {
            if (T *found = const_cast<T *>(find(column)))
                *found = value;
            else
                items.emplace_back(column, value);
        }
        T take(int column)
        {
            for (auto it = items.begin(); it != items.end(); ++it) {
                if (it->first == column) {
                    T value = std::move(it->second);
                    items.erase(it);
                    return value;
                }
            }
            return T();
        }
        void remove(int column) { (void)take(column); }
    };
    struct Extra {
        CellValues<QVariant> tags;
        CellValues<quint8> checks;
        CellValues<int> cellTypes;
        CellValues<int> offsets;
        CellValues<quint8> styles;
        QVariant rowTag;
        QVariant picture;
        int indent = 0;
        bool folder = false;
        bool expanded = false;
    };
    struct Row {
        QList<QString> cells;
        std::unique_ptr<Extra> extra;
    };

    Extra &extra(qsizetype row);
    const Extra *extraOf(qsizetype row) const { return m_rows[size_t(row)].extra.get(); }
    void touch() { ++m_stamp; }

    std::vector<Row> m_rows;
    quint64 m_stamp = 1;
};
