#pragma once

// The item model of a Listbox: a flat table over ListboxRows with the
// columns' headings and types. Every change goes through here so the views
// hear of it.
//
// Appended rows exist at once in the rows, but the views hear of them in one
// insertion when control returns to the event loop, or before any other
// change (`flushRows`): filling a list row by row then costs the views one
// insertion instead of one per row. rowCount() is what the views were told.

#include <QAbstractItemModel>
#include <QStringList>

#include "ListboxRows.h"

class ListboxModel final : public QAbstractItemModel
{
    Q_OBJECT
public:
    // The framework's cell and column types.
    enum CellTypes { TypeDefault = 0, TypeNormal = 1, TypeCheckBox = 2, TypeEditable = 3 };

    explicit ListboxModel(QObject *parent = nullptr);

    const ListboxRows &rows() const { return m_rows; }

    int columns() const { return m_columns; }
    void setColumns(int count);
    QString heading(int column) const { return m_headings.value(column); }
    void setHeading(int column, const QString &text);
    int columnType(int column) const { return m_columnTypes.value(column, TypeNormal); }
    void setColumnType(int column, int type);
    // The cell's own type, or its column's when the cell has the default.
    int effectiveType(qsizetype row, int column) const;

    // Tells the views of the rows appended since the last call.
    void flushRows();
    void appendRow(const QString &text);
    void appendRows(QList<QList<QString>> &&rows);
    void insertRow(qsizetype row, const QString &text, int indent);
    void removeRowsAt(qsizetype row, qsizetype count);
    void clearRows();
    void setText(qsizetype row, int column, const QString &text);
    void setTag(qsizetype row, int column, const QVariant &tag);
    void setCheck(qsizetype row, int column, ListboxRows::CheckState state);
    void setCellType(qsizetype row, int column, int type);
    void setAlignmentOffset(qsizetype row, int column, int offset);
    void setStyle(qsizetype row, int column, quint8 style);
    void setPicture(qsizetype row, const QVariant &picture);
    void setRowTag(qsizetype row, const QVariant &tag) { m_rows.setRowTag(row, tag); }
    void setFolder(qsizetype row, bool folder) { m_rows.setFolder(row, folder); }
    void setExpanded(qsizetype row, bool expanded);
    void swapColumns(int a, int b);
    // One cell that may be edited whatever its type, while EditCell runs.
    void setEditOverride(int row, int column)
    {
        m_editRow = row;
        m_editColumn = column;
    }
    void sortRows(int column, Qt::SortOrder order);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order) override;

Q_SIGNALS:
    // A cell's text or check box was changed by the user through the view.
    void cellEdited(int row, int column);

private:
    void cellChanged(qsizetype row, int column);
    void queueFlush();

    ListboxRows m_rows;
    qsizetype m_announced = 0;
    bool m_flushQueued = false;
    int m_editRow = -1;
    int m_editColumn = -1;
    int m_columns = 1;
    QStringList m_headings;
    QList<int> m_columnTypes;
};
