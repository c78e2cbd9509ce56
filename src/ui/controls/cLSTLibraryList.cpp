/*
 * Keeps a flat one-column list in which groups exist only by row order: a header row owns the rows
 * after it up to the next header. What makes a row a header is its cell tag, so the insert,
 * lookup, selection and paint code all ask IsHeader. Selection changes pass through onChange,
 * which either reports an item row and remembers it or moves the selection off a header.
 */
#include "cLSTLibraryList.h"

#include "core/ui/Resources.h"
#include "core/ui/StringMeasure.h"
#include "platform/TextCompare.h"
#include "ui/controls/logic/ListColors.h"
#include "ui/controls/logic/SiteListText.h"
#include "ui/controls/logic/cListItem.h"

namespace
{
const QColor kHeaderGrey = ListColors::rgb(0x868B99);
const QColor kWhite = ListColors::rgb(0xFFFFFF);
const QColor kItemDark = ListColors::rgb(0x262626);
const QColor kListBackground = ListColors::rgb(0xC8D0D8);
} // namespace

cLSTLibraryList::cLSTLibraryList(QWidget *parent) : MegaListbox(parent)
{
    SelectionGradientStart = ListColors::rgb(0x50ABE9);
    SelectionGradientEnd = ListColors::rgb(0x0276D7);
    SelectionGradientTop = ListColors::rgb(0x0F91E0);
}

// Row model --------------------------------------------------------------------

bool cLSTLibraryList::IsHeader(int row) const
{
    // The range check lets callers pass -1 or a row past the end and get false, which onChange and
    // onMouseDown rely on.
    if (row < 0 || row >= ListCount())
        return false;
    const QVariant tag = CellTag(row, 0);
    // Item rows may carry tags of other types, or none; only a cListItem marked as header counts.
    // An item given such a tag through AddToHeader would therefore become a header.
    if (!tag.canConvert<cListItemPtr>())
        return false;
    const cListItemPtr item = tag.value<cListItemPtr>();
    return item && item->isHeader();
}

bool cLSTLibraryList::isHeaderNamed(int row, const QString &name) const
{
    return IsHeader(row) && TextCompare::equals(Cell(row, 0), name);
}

void cLSTLibraryList::AddHeader(const QString &name)
{
    Listbox::AddRow(name.toUpper());
    const int row = LastIndex();
    setCellAlignmentOffset(row, 0, 0);
    setCellType(row, 0, ListboxModel::TypeNormal);
    auto item = std::make_shared<cListItem>();
    item->setIsHeader(true);
    setCellTag(row, 0, QVariant::fromValue(item));
}

// Puts the new row directly under the first header that matches, so later additions come before
// earlier ones: adding A and then B leaves B, A. Without a matching header nothing is added.
void cLSTLibraryList::AddToHeader(const QString &header, const QString &text, const QVariant &tag)
{
    const int count = ListCount();
    for (int row = 0; row < count; ++row) {
        if (!isHeaderNamed(row, header))
            continue;
        InsertRow(row + 1, text, 0);
        if (tag.isValid())
            setCellTag(row + 1, 0, tag);
        return;
    }
}

void cLSTLibraryList::addItem(const QString &text, bool toFirstGroup)
{
    int position = ListCount();
    if (toFirstGroup) {
        // Row 0 is taken to be the first group's header, so the search starts at 1 and stops at
        // the second header. With headers at rows 0 and 4 the item goes in at 4, the end of the
        // first group, and the second header moves to 5. Without a second header the item goes to
        // the end of the list.
        for (int row = 1; row < ListCount(); ++row) {
            if (IsHeader(row)) {
                position = row;
                break;
            }
        }
        InsertRow(position, text, 0);
    } else {
        Listbox::AddRow(text);
        position = LastIndex();
    }
    setCellAlignmentOffset(position, 0, 20);
}

// Rows outside the list are ignored. Removing a header row leaves its items in place, and they
// then count as part of the group above.
void cLSTLibraryList::removeItem(int row)
{
    if (row >= 0 && row < ListCount())
        RemoveRow(row);
}

bool cLSTLibraryList::HasHeader(const QString &name) const
{
    for (int row = 0; row < ListCount(); ++row) {
        if (isHeaderNamed(row, name))
            return true;
    }
    return false;
}

// Appends to both lists without clearing them, one text and one tag per item, so lists that start
// at equal length keep matching indexes. An unknown or empty group adds nothing.
void cLSTLibraryList::GetHeaderItems(const QString &header, QStringList &texts, QVariantList &tags) const
{
    const int count = ListCount();
    bool inGroup = false;
    for (int row = 0; row < count; ++row) {
        if (!inGroup) {
            inGroup = isHeaderNamed(row, header);
            continue;
        }
        if (IsHeader(row))
            return;
        texts.append(Cell(row, 0));
        tags.append(CellTag(row, 0));
    }
}

// Opening and events -------------------------------------------------------------

void cLSTLibraryList::onOpen()
{
    setFont(StringFunctions::NamedFont(QStringLiteral("smallSystem"), 0));
    m_webPageIcon = Resources::GetPicture(QStringLiteral("webpage-list.png"), QString());
    m_webPageIconRetina = Resources::GetPicture(QStringLiteral("webpage-list@2x.png"), QString());
    drawRowBorders = false;
    MegaListbox::onOpen();
}

void cLSTLibraryList::onChange()
{
    MegaListbox::onChange();
    if (SelCount() != 1)
        return;
    const int row = ListIndex();
    if (IsHeader(row)) {
        // Only an item row may take the selection; an index that no longer
        // names one clears it.
        const int back = m_lastSelectedIndex;
        setListIndex(back >= 0 && back < ListCount() && !IsHeader(back) ? back : -1);
        return;
    }
    Q_EMIT ItemClicked(row);
    // The index is read again after the signal, so if a directly connected slot moved the
    // selection, the row it chose is the one remembered.
    m_lastSelectedIndex = ListIndex();
}

void cLSTLibraryList::onDoubleClick(int)
{
    const int row = ListIndex();
    if (!IsHeader(row))
        Q_EMIT ItemDoubleClicked(row);
}

bool cLSTLibraryList::onMouseDown(int x, int y)
{
    return IsHeader(RowFromXY(x, y));
}

// Painting ---------------------------------------------------------------------

void cLSTLibraryList::onPreBackGroundPaint(ListGraphics &g, int row, int)
{
    // Only unselected rows in light mode get the plain fill; the others are left as they are.
    if (isDarkMode() || Selected(row))
        return;
    g.setForeColor(kListBackground);
    g.FillRect(0, 0, g.Width(), g.Height());
}

bool cLSTLibraryList::onCellBackgroundPaint(ListGraphics &, int row, int)
{
    return Selected(row) && IsHeader(row);
}

bool cLSTLibraryList::onCellTextPaint(ListGraphics &g, int row, int column, int, int)
{
    const bool dark = isDarkMode();
    g.setBold(true);
    if (IsHeader(row)) {
        const int y = SiteListText::baseline(g.Height(), g.TextAscent(), g.TextHeight());
        const int x = CellAlignmentOffset(row, 0);
        g.setForeColor(dark ? kHeaderGrey : kWhite);
        // Text is drawn twice: first one point lower in the contrasting colour, then in place in
        // the main colour, which gives an engraved edge. Swapping the two calls would put the edge
        // over the text.
        g.DrawString(Cell(row, 0), x, y + 1);
        g.setForeColor(dark ? kWhite : kHeaderGrey);
        g.DrawString(Cell(row, 0), x, y);
        return true;
    }
    // Row 0 gets no icon even when it is an item, though its text still starts at 30.
    if (row > 0 && row < ListCount()) {
        const double top = SiteListText::iconTop(GetRowHeight());
        if (isRetina())
            g.DrawPicture(m_webPageIconRetina, 0, top, 16, 16);
        else
            g.DrawPicture(m_webPageIcon, 0, top, m_webPageIcon.width(), m_webPageIcon.height());
    }
    const QString text = SiteListText::shownItemText(Cell(row, 0));
    const bool light = Selected(row) || dark;
    const int y = SiteListText::baseline(GetRowHeight(), g.TextAscent(), g.TextHeight());
    // The text starts at 30, and 62 off the column width leaves 32 free at the right: a 200-point
    // column gives 138. Columns narrower than 63 would give zero or less, hence the floor of 1
    // below.
    const int room = WidthActual(column) - 62;
    g.setForeColor(light ? kItemDark : kWhite);
    g.DrawString(text, 30, y + 1, std::max(1, room));
    g.setForeColor(light ? kWhite : kItemDark);
    g.DrawString(text, 30, y, std::max(1, room));
    return true;
}
