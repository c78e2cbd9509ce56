/*
 * Keeps the stored rows and what the views know of them in step. Inserting, removing, swapping and
 * sorting first flush pending appends, so that m_announced equals the stored count before
 * positions shift. Setters such as setText write to m_rows and then report through cellChanged,
 * which stays silent for pending rows. Edits made in a view arrive through setData, which uses the
 * same setters and then emits cellEdited, so direct setter calls do not raise that signal.
 */
#include "ListboxModel.h"

#include <QTimer>

ListboxModel::ListboxModel(QObject *parent) : QAbstractItemModel(parent) { }

void ListboxModel::setColumns(int count)
{
    // The count never drops below 1. Growing from 1 to 3 announces columns 1 to 2. Shrinking
    // leaves texts, headings and types stored, so a column that comes back shows them again.
    count = std::max(count, 1);
    if (count == m_columns)
        return;
    flushRows();
    if (count > m_columns) {
        beginInsertColumns({}, m_columns, count - 1);
        m_columns = count;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, count, m_columns - 1);
        m_columns = count;
        endRemoveColumns();
    }
}

void ListboxModel::setHeading(int column, const QString &text)
{
    if (column < 0)
        return;
    // A heading may be set before its column exists; it is kept and shows once setColumns reaches
    // it.
    while (m_headings.size() <= column)
        m_headings.append(QString());
    m_headings[column] = text;
    if (column < m_columns)
        Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void ListboxModel::setColumnType(int column, int type)
{
    if (column < 0)
        return;
    while (m_columnTypes.size() <= column)
        m_columnTypes.append(TypeNormal);
    m_columnTypes[column] = type;
    // The type feeds flags and check states, so the column is reported for all announced rows.
    // With none, the last row would be -1.
    if (column < m_columns && m_announced > 0)
        Q_EMIT dataChanged(index(0, column), index(int(m_announced - 1), column));
}

int ListboxModel::effectiveType(qsizetype row, int column) const
{
    const int own = row >= 0 && row < m_rows.count() ? m_rows.cellType(row, column) : TypeDefault;
    return own != TypeDefault ? own : columnType(column);
}

void ListboxModel::queueFlush()
{
    if (m_flushQueued)
        return;
    // However many rows are appended in one go, one timer is started.
    m_flushQueued = true;
    QTimer::singleShot(0, this, &ListboxModel::flushRows);
}

void ListboxModel::flushRows()
{
    // Cleared even when nothing is pending, so that the next append can queue again. After a
    // direct call the timer still fires, finds nothing new and returns.
    m_flushQueued = false;
    const qsizetype count = m_rows.count();
    if (count <= m_announced)
        return;
    // With 2 rows announced and 5 stored, this reports rows 2 to 4. m_announced changes between
    // the begin and end calls because rowCount() reads it.
    beginInsertRows({}, int(m_announced), int(count - 1));
    m_announced = count;
    endInsertRows();
}

void ListboxModel::appendRow(const QString &text)
{
    m_rows.append(text);
    queueFlush();
}

void ListboxModel::appendRows(QList<QList<QString>> &&rows)
{
    if (rows.isEmpty())
        return;
    m_rows.reserve(m_rows.count() + rows.size());
    for (auto &cells : rows)
        m_rows.appendCells(std::move(cells));
    queueFlush();
}

void ListboxModel::insertRow(qsizetype row, const QString &text, int indent)
{
    flushRows();
    // ListboxRows::insert clamps too, but beginInsertRows must already name the row that will
    // really be used.
    row = std::clamp<qsizetype>(row, 0, m_rows.count());
    beginInsertRows({}, int(row), int(row));
    m_rows.insert(row, text, indent);
    ++m_announced;
    endInsertRows();
}

void ListboxModel::removeRowsAt(qsizetype row, qsizetype count)
{
    flushRows();
    if (row < 0 || count <= 0 || row >= m_rows.count())
        return;
    // With 5 rows, removing 10 from row 3 becomes 2, so rows 3 to 4 are reported.
    count = std::min(count, m_rows.count() - row);
    beginRemoveRows({}, int(row), int(row + count - 1));
    m_rows.remove(row, count);
    m_announced -= count;
    endRemoveRows();
}

void ListboxModel::clearRows()
{
    // No flush is needed: a reset makes the views forget every row, and pending ones vanish
    // unannounced.
    beginResetModel();
    m_rows.clear();
    m_announced = 0;
    endResetModel();
}

void ListboxModel::cellChanged(qsizetype row, int column)
{
    // Rows the views do not know yet need no notice.
    if (column >= 0 && column < m_columns && row < m_announced) {
        const QModelIndex i = index(int(row), column);
        Q_EMIT dataChanged(i, i);
    }
}

void ListboxModel::setText(qsizetype row, int column, const QString &text)
{
    m_rows.setText(row, column, text);
    cellChanged(row, column);
}

void ListboxModel::setTag(qsizetype row, int column, const QVariant &tag)
{
    // data() does not serve tags, so the views need no notice.
    m_rows.setTag(row, column, tag);
}

void ListboxModel::setCheck(qsizetype row, int column, ListboxRows::CheckState state)
{
    m_rows.setCheck(row, column, state);
    cellChanged(row, column);
}

void ListboxModel::setCellType(qsizetype row, int column, int type)
{
    m_rows.setCellType(row, column, type);
    cellChanged(row, column);
}

void ListboxModel::setAlignmentOffset(qsizetype row, int column, int offset)
{
    m_rows.setAlignmentOffset(row, column, offset);
    cellChanged(row, column);
}

void ListboxModel::setStyle(qsizetype row, int column, quint8 style)
{
    m_rows.setStyle(row, column, style);
    cellChanged(row, column);
}

void ListboxModel::setPicture(qsizetype row, const QVariant &picture)
{
    m_rows.setPicture(row, picture);
    cellChanged(row, 0);
}

void ListboxModel::setExpanded(qsizetype row, bool expanded)
{
    m_rows.setExpanded(row, expanded);
    cellChanged(row, 0);
}

void ListboxModel::swapColumns(int a, int b)
{
    if (a == b)
        return;
    if (a < 0 || b < 0)
        return;
    flushRows();
    m_rows.swapColumns(a, b);
    // swapItemsAt needs both positions to exist, so missing headings are padded with empty ones.
    while (m_headings.size() <= std::max(a, b))
        m_headings.append(QString());
    m_headings.swapItemsAt(a, b);
    if (m_rows.count() > 0)
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.count() - 1), m_columns - 1));
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

void ListboxModel::sortRows(int column, Qt::SortOrder order)
{
    // Sorting with rows pending could move an unannounced row among the announced ones, and a
    // later flush would then report the wrong rows as new.
    flushRows();
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList persistent = persistentIndexList();
    std::vector<qsizetype> permutation;
    m_rows.sortByColumn(column, order == Qt::AscendingOrder, &permutation);
    if (!persistent.isEmpty()) {
        // The permutation maps new to old positions, but persistent indexes need old to new, so it
        // is inverted. For {2, 0, 1} the result is {1, 2, 0}: a selection on old row 2 follows it
        // to row 0.
        std::vector<qsizetype> newPosition(permutation.size());
        for (size_t to = 0; to < permutation.size(); ++to)
            newPosition[size_t(permutation[to])] = qsizetype(to);
        QModelIndexList moved;
        moved.reserve(persistent.size());
        for (const QModelIndex &i : persistent)
            moved.append(index(int(newPosition[size_t(i.row())]), i.column()));
        changePersistentIndexList(persistent, moved);
    }
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QModelIndex ListboxModel::index(int row, int column, const QModelIndex &parent) const
{
    // The limit is m_announced, not the stored count, so a pending row has no valid index yet.
    if (parent.isValid() || row < 0 || column < 0 || row >= m_announced || column >= m_columns)
        return {};
    return createIndex(row, column);
}

QModelIndex ListboxModel::parent(const QModelIndex &) const
{
    return {};
}

int ListboxModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_announced);
}

int ListboxModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant ListboxModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_announced)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_rows.text(index.row(), index.column());
    case Qt::CheckStateRole:
        // Views draw a box wherever a check state is returned, so other cell types return nothing.
        if (effectiveType(index.row(), index.column()) != TypeCheckBox)
            return {};
        switch (m_rows.check(index.row(), index.column())) {
        case ListboxRows::Checked:
            return Qt::Checked;
        case ListboxRows::Indeterminate:
            return Qt::PartiallyChecked;
        default:
            return Qt::Unchecked;
        }
    default:
        return {};
    }
}

bool ListboxModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    if (role == Qt::EditRole) {
        setText(index.row(), index.column(), value.toString());
    } else if (role == Qt::CheckStateRole) {
        const auto state = value.value<Qt::CheckState>();
        setCheck(index.row(), index.column(),
            state == Qt::Checked                ? ListboxRows::Checked
                : state == Qt::PartiallyChecked ? ListboxRows::Indeterminate
                                                : ListboxRows::Unchecked);
    } else {
        return false;
    }
    // Emitted after the value is stored, so a receiver reads the new one. Unsupported roles have
    // returned by then.
    Q_EMIT cellEdited(index.row(), index.column());
    return true;
}

Qt::ItemFlags ListboxModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
    const int type = effectiveType(index.row(), index.column());
    // The override comes first: a check box cell under it is editable and, meanwhile, not
    // checkable.
    if (type == TypeEditable || (index.row() == m_editRow && index.column() == m_editColumn))
        f |= Qt::ItemIsEditable;
    else if (type == TypeCheckBox)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ListboxModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns)
        return heading(section);
    return {};
}

void ListboxModel::sort(int column, Qt::SortOrder order)
{
    // Qt views may pass -1 for no sort column, which leaves the order as it is.
    if (column >= 0 && column < m_columns)
        sortRows(column, order);
}
