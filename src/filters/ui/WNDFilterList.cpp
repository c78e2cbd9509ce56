/*
 * Edits a working copy of a filter set, shown as one row per filter. Each row's tag holds the same
 * shared pointer as the set's list, and that pointer, not the row number, links the two, so every
 * change must reach both. WNDFilter returns new and edited filters through ReceiveMessage, while
 * the presets popup either loads another set or issues a command on the current one. OK sends the
 * working set to the receiver under the name given to ShowMe; Cancel closes without a message.
 */
#include "WNDFilterList.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "PopupFit.h"
#include "WNDFilter.h"
#include "core/GLOBALS.h"
#include "filters/FilterEditorRules.h"
#include "platform/TextCompare.h"
#include "platform/gui/ListGraphics.h"
#include "platform/gui/ListboxModel.h"
#include "popFIlters.h"
#include "ui/controls/AddRemoveButtons.h"
#include "ui/controls/MegaListbox.h"
#include "ui/dialogs/WNDReturnString.h"

namespace
{
// Becomes null when the closed window is deleted, so the next instance() call builds a new one.
QPointer<WNDFilterList> &theWindow()
{
    static QPointer<WNDFilterList> window;
    return window;
}

constexpr int kIconSide = 16;
const QString kColumnWidths = QStringLiteral("30,35%");

// The delete mark of the first column, drawn in the list's text colour so
// that it reads in light and dark themes alike.
QPixmap deleteIcon(const QPalette &palette, qreal ratio)
{
    // The pixmap is sized in device pixels: at a ratio of 2 it is 32 by 32, while the drawing
    // below still uses coordinates from 0 to 16.
    QPixmap icon(QSize(kIconSide, kIconSide) * ratio);
    icon.setDevicePixelRatio(ratio);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    QColor ink = palette.color(QPalette::Text);
    ink.setAlphaF(0.55);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // 1.5 + 13 + 1.5 = 16, so the disc is centred at (8, 8), as is the cross drawn from 5.5 to
    // 10.5.
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    // The cross takes the list's background colour and so looks cut out of the disc.
    p.setPen(QPen(palette.color(QPalette::Base), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    return icon;
}
} // namespace

// The parent matters only when a window is created; an open window is returned with the parent it
// has.
WNDFilterList *WNDFilterList::instance(QWidget *parent)
{
    QPointer<WNDFilterList> &window = theWindow();
    if (!window)
        window = new WNDFilterList(parent);
    return window;
}

WNDFilterList::WNDFilterList(QWidget *parent) : WindowMenuWindow(parent, WindowFrame::Sheet)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The working set is never left null: here, in ShowMe and in LoadFilter it is assigned a newly
    // made set, and the other methods use it unchecked.
    fSet = std::make_shared<FilterSet>();
    // The name prompt sits behind a function so that it can be replaced. An empty function is
    // allowed too, and its callers treat it like an empty answer.
    askName = [this](const QString &title, const QString &caption, const QString &defaultText) {
        return WNDReturnString::instance(this)->ShowMe(title, caption, defaultText);
    };
    beep = [] { QApplication::beep(); };
    Layout();
    CreateControls();
}

WNDFilterList::~WNDFilterList() = default;

void WNDFilterList::Layout()
{
    setObjectName(QStringLiteral("WNDFilterList"));
    setWindowTitle(QStringLiteral("Filters"));
    // A sheet where the platform has them; elsewhere a window-modal dialog
    // without title-bar buttons.
    setWindowFlags(Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::WindowModal);
    setFixedSize(555, 303);
}

void WNDFilterList::CreateControls()
{
    QWidget *window = contentArea();
    createList(window);

    m_staticText1 = new QLabel(QStringLiteral("Presets:"), window);
    m_staticText1->setObjectName(QStringLiteral("StaticText1"));
    m_staticText1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_staticText1->setGeometry(148, 68, 62, 20);

    m_presets = new popFIlters(window);
    m_presets->setObjectName(QStringLiteral("popFilterSets"));
    m_presets->setGeometry(215, 68, 191, 20);
    // The popup reports two kinds of choice: ChangeSet brings a set to load, ChangeRow leads to
    // presetCommand, which reads the row's text.
    connect(m_presets, &popFIlters::ChangeSet, this, &WNDFilterList::popFilterSets_Change);
    connect(m_presets, &popFIlters::ChangeRow, this, &WNDFilterList::popFilterSets_ChangeRow);

    createButtons(window);

    m_staticText2 = new QLabel(QStringLiteral("Create filters to automate the process of creating your XML sitemap "
                                              "file. If any of the URLs on your website match the conditions "
                                              "below, the specified action will be applied."),
        window);
    m_staticText2->setObjectName(QStringLiteral("StaticText2"));
    m_staticText2->setWordWrap(true);
    m_staticText2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_staticText2->setGeometry(20, 14, 515, 50);

    setTabIndex(m_staticText2, 0);
    setTabIndex(m_staticText1, 1);
    setTabIndex(m_presets, 2);
    setTabIndex(m_list, 3);
    setTabIndex(m_addRemove, 4);
    setTabIndex(m_cancel, 5);
    setTabIndex(m_ok, 6);
}

void WNDFilterList::createList(QWidget *window)
{
    m_list = new MegaListbox(window);
    m_list->setObjectName(QStringLiteral("LBFilters"));
    m_list->setGeometry(0, 100, 555, 123);
    m_list->setColumnCount(3);
    m_list->setHeaderAt(0, QStringLiteral(" "));
    m_list->setHeaderAt(1, QStringLiteral("Action"));
    m_list->setHeaderAt(2, QStringLiteral("Condition"));
    m_list->setColumnWidths(kColumnWidths);
    // The share of the second column is taken of the list's final width.
    m_list->viewport()->installEventFilter(this);
    m_list->setHasHeader(true);
    m_list->setDefaultRowHeight(20);
    m_list->setRowSelectionType(0);
    m_list->setHasVerticalScrollbar(true);
    m_list->setHasHorizontalScrollbar(false);
    QFont small = m_list->font();
    small.setPointSizeF(qMax(small.pointSizeF() - 1, 8.0));
    m_list->setFont(small);
    m_list->UseAlternateRows = true;
    m_list->EvenColor = QColor(0xED, 0xF3, 0xFE);
    m_list->OddColor = QColor(0xFF, 0xFF, 0xFF);
    m_list->drawRowBorders = true;
    m_list->UseGradient = true;
    m_list->SelectionGradientStart = QColor(0x50, 0xAB, 0xE9);
    m_list->SelectionGradientEnd = QColor(0x02, 0x76, 0xD7);
    m_list->SelectionGradientTop = QColor(0x0F, 0x91, 0xE0);
    m_list->selectionGradientStartDisabled = QColor(0, 0, 0);
    m_list->selectionGradientEndDisabled = QColor(0, 0, 0);
    m_list->selectionGradientTopDisabled = QColor(0, 0, 0);
    // The handlers capture this window. The list is created inside its content area.
    m_list->handlers.CellBackgroundPaint = [this](ListGraphics &g, int row, int column) {
        return LBFilters_CellBackgroundPaint(g, row, column);
    };
    m_list->handlers.CellClick = [this](int row, int column, int x, int y) {
        return LBFilters_CellClick(row, column, x, y);
    };
    connect(m_list, &MegaListbox::Change, this, &WNDFilterList::LBFilters_Change);
    connect(m_list, &MegaListbox::DoubleClick, this, &WNDFilterList::LBFilters_DoubleClick);
    // A heading click sorts the rows; the set follows their order.
    connect(m_list->listModel(), &QAbstractItemModel::layoutChanged, this, &WNDFilterList::takeRowOrder);

    m_addRemove = new AddRemoveButtons(window);
    m_addRemove->setObjectName(QStringLiteral("ARFilters"));
    m_addRemove->setToolTip(GLOBALS::kHelpAddFilter());
    m_addRemove->setGeometry(490, 231, 45, 20);
    m_addRemove->setFocusPolicy(Qt::NoFocus);
    connect(m_addRemove, &AddRemoveButtons::Open, this, &WNDFilterList::ARFilters_Open);
    connect(m_addRemove, &AddRemoveButtons::Remove, this, &WNDFilterList::ARFilters_Remove);
    connect(m_addRemove, &AddRemoveButtons::Add, this, &WNDFilterList::ARFilters_Add);
}

void WNDFilterList::createButtons(QWidget *window)
{
    m_ok = new QPushButton(QStringLiteral("OK"), window);
    m_ok->setObjectName(QStringLiteral("PushButton2"));
    m_ok->setGeometry(446, 263, 89, 20);
    m_ok->setAutoDefault(false);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &WNDFilterList::PushButton2_Action);

    m_cancel = new QPushButton(QStringLiteral("Cancel"), window);
    m_cancel->setObjectName(QStringLiteral("PushButton3"));
    m_cancel->setGeometry(345, 263, 89, 20);
    m_cancel->setAutoDefault(false);
    setCancelButton(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &WNDFilterList::PushButton3_Action);
}

void WNDFilterList::Open()
{
    // Popups need more room here than designed; the rest is fitted after.
    const QSize grown = PopupFit::fitPopups(contentArea());
    // The size is fixed, so the window can follow its grown content only through a new fixed size.
    if (!grown.isNull())
        setFixedSize(size() + grown);
}

bool WNDFilterList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        m_list->setColumnWidths(kColumnWidths);
    // The event is passed on after the widths are set, so the resize is not swallowed and the
    // viewport still handles it.
    return WindowMenuWindow::eventFilter(watched, event);
}

void WNDFilterList::ShowMe(MessageReceiver *receiver, const FilterSetPtr &set, const QString &messageName)
{
    // The popup and the +/- pair open with the window, before it is filled.
    m_presets->open();
    if (set)
        LoadFilter(set);
    else
        fSet = std::make_shared<FilterSet>();
    // Both are kept for PushButton2_Action, because show() returns at once and the answer is sent
    // only when OK is pressed.
    ToDoAction = messageName;
    mRec = receiver;
    show();
    raise();
}

// A null set changes nothing and keeps the present rows.
void WNDFilterList::LoadFilter(const FilterSetPtr &set)
{
    if (!set)
        return;
    m_list->DeleteAllRows();
    // The set is copied so that adding, removing and reordering here work on this window's own
    // list until OK hands it over.
    fSet = std::make_shared<FilterSet>(*set);
    for (const LinkFilterPtr &filter : std::as_const(fSet->pFilters))
        addRow(filter);
}

// A row out of range, such as the -1 of an empty selection, gives null. Callers rely on this and
// pass the list's index without checking it.
LinkFilterPtr WNDFilterList::filterAt(int row) const
{
    if (row < 0 || row >= m_list->ListCount())
        return nullptr;
    return m_list->RowTag(row).value<LinkFilterPtr>();
}

void WNDFilterList::addRow(const LinkFilterPtr &filter)
{
    m_list->AddRow(QString());
    // The tag and the texts go to the last row, which must be the one just added.
    showFilter(m_list->LastIndex(), filter);
}

// The tag and both texts are set together, so a row cannot show one filter and carry another.
// Column 0 gets no text because the delete mark is painted there.
void WNDFilterList::showFilter(int row, const LinkFilterPtr &filter)
{
    m_list->setRowTag(row, QVariant::fromValue(filter));
    m_list->setCell(row, 1, filter ? filter->GetActionString() : QString());
    m_list->setCell(row, 2, filter ? filter->GetConditionString() : QString());
}

void WNDFilterList::removeRow(int row)
{
    const LinkFilterPtr filter = filterAt(row);
    if (!filter)
        return;
    // indexOf compares shared pointers, not contents, so of two filters with equal conditions
    // exactly the one in this row is removed. The set is changed before the row, while the local
    // pointer keeps the filter alive.
    fSet->RemoveFilter(fSet->pFilters.indexOf(filter));
    m_list->RemoveSingleRow(row);
}

void WNDFilterList::takeRowOrder()
{
    QList<LinkFilterPtr> ordered;
    for (int row = 0; row < m_list->ListCount(); ++row) {
        if (LinkFilterPtr filter = filterAt(row))
            ordered.append(filter);
    }
    // The order is taken over only when every filter of the set was found in a row. With three
    // filters in the set and two rows filled, the old list stays, so a signal arriving midway
    // cannot lose a filter.
    if (ordered.size() == fSet->pFilters.size())
        fSet->pFilters = ordered;
}

QVariant WNDFilterList::ReceiveMessage(const QString &name, const QVariant &value)
{
    // A value that holds no LinkFilterPtr converts to null and is ignored, whatever the message
    // name.
    const LinkFilterPtr filter = value.value<LinkFilterPtr>();
    if (!filter)
        return {};
    if (TextCompare::equals(name, WNDFilter::kEditFilter)) {
        // The row shown selected is the one the editor was opened on; with
        // none selected there is nothing to replace.
        const int row = m_list->ListIndex();
        const LinkFilterPtr old = filterAt(row);
        if (!old)
            return {};
        // The old filter is looked up before the row's tag is overwritten. The set and the row
        // must then receive the same new pointer, or a later removal or edit would not find it.
        fSet->EditFilter(fSet->pFilters.indexOf(old), filter);
        showFilter(row, filter);
    } else if (TextCompare::equals(name, WNDFilter::kAddFilter)) {
        fSet->AddFilter(filter);
        addRow(filter);
    }
    return {};
}

void WNDFilterList::LBFilters_Change()
{
    // Removal works on exactly one row, so the button is off both for no selection and for several
    // rows.
    m_addRemove->setRemoveEnabled(m_list->SelCount() == 1);
}

bool WNDFilterList::LBFilters_CellBackgroundPaint(ListGraphics &g, int row, int column)
{
    if (column != 0 || row < 0 || row >= m_list->ListCount())
        return false;
    const qreal ratio = m_list->devicePixelRatioF();
    // Drawn afresh for each cell, so a change of theme or a move to a screen with another pixel
    // ratio shows at the next paint.
    const QPixmap icon = deleteIcon(m_list->palette(), ratio);
    const double x = (g.Width() - kIconSide) / 2.0;
    // With rows 20 high and a mark of 16, the mark starts 2 below the top.
    const double y = (m_list->DefaultRowHeight() - kIconSide) / 2.0;
    g.DrawPicture(icon, x, y, kIconSide, kIconSide);
    return true;
}

// A click on the delete mark removes the row at once, without a question. A row number outside the
// list is harmless, since removeRow stops when filterAt gives null.
bool WNDFilterList::LBFilters_CellClick(int row, int column, int, int)
{
    if (column == 0)
        removeRow(row);
    return false;
}

void WNDFilterList::LBFilters_DoubleClick()
{
    // The call returns before the user has answered. The edited filter comes back through
    // ReceiveMessage, which reads the selected row again; the editor is application-modal, so the
    // user cannot change the selection meanwhile.
    WNDFilter::instance()->ShowMe(this, this, true, filterAt(m_list->ListIndex()));
}

void WNDFilterList::ARFilters_Open()
{
    // No row is selected when the buttons open; LBFilters_Change takes over from there.
    m_addRemove->setRemoveEnabled(false);
}

void WNDFilterList::ARFilters_Remove()
{
    // Checked again here rather than relying on the button's state, since this slot can also be
    // called directly.
    if (m_list->SelCount() != 1) {
        if (beep)
            beep();
        return;
    }
    removeRow(m_list->ListIndex());
}

void WNDFilterList::ARFilters_Add()
{
    // No filter is passed, so the editor starts from its designed state and answers with the add
    // message.
    WNDFilter::instance()->ShowMe(this, this, false, nullptr);
}

void WNDFilterList::popFilterSets_Change(const FilterSetPtr &set)
{
    LoadFilter(set);
}

void WNDFilterList::popFilterSets_ChangeRow()
{
    presetCommand();
}

void WNDFilterList::presetCommand()
{
    // The index of the preset chosen last; a negative value means there is none, and Save, Rename
    // and Delete are then refused.
    const qint64 last = m_presets->LastSelectedFilter;
    // A command is itself a row of the popup, so a refused one must not stay selected: the popup
    // goes back to row 0. The lambda returns nothing, which lets the cases below write `return
    // refuse()` in a void method.
    const auto refuse = [this] {
        if (beep)
            beep();
        m_presets->setCurrentIndex(0);
    };
    switch (PresetCommands::commandFor(m_presets->currentText())) {
    case PresetCommands::Command::None:
        return;
    case PresetCommands::Command::Save:
        if (last < 0)
            return refuse();
        m_presets->SetFilter(last, fSet);
        // After the command the popup shows the preset again instead of the word for saving.
        m_presets->setCurrentIndex(int(last));
        return;
    case PresetCommands::Command::SaveAs:
        // Needs at least one filter row but no chosen preset, unlike the other commands.
        if (m_list->ListCount() < 1)
            return refuse();
        saveAs();
        return;
    case PresetCommands::Command::Rename:
        if (last < 0)
            return refuse();
        rename(last);
        return;
    case PresetCommands::Command::Delete:
        if (last < 0)
            return refuse();
        m_presets->RemoveFilter(last);
        m_presets->setCurrentIndex(int(last));
        return;
    }
}

void WNDFilterList::saveAs()
{
    const QString name =
        askName ? askName(GLOBALS::kEnterFilterName(), GLOBALS::kEnterFilterNameDesc(), QString()) : QString();
    // An empty answer and a missing `askName` end alike: a beep, row 0 and no new preset.
    if (name.isEmpty()) {
        if (beep)
            beep();
        m_presets->setCurrentIndex(0);
        return;
    }
    // The name is set first because AddFilter receives only the set and has to find the name in
    // it.
    fSet->FilterName = name;
    m_presets->AddFilter(fSet);
}

void WNDFilterList::rename(qint64 preset)
{
    // The prompt starts from the working set's present name.
    const QString name =
        askName ? askName(GLOBALS::kEnterFilterName(), GLOBALS::kEnterFilterNameDesc(), fSet->FilterName) : QString();
    // The name is changed in the preset and in the working set, so the next prompt offers the new
    // one. An empty answer leaves both as they were.
    if (!name.isEmpty()) {
        m_presets->RenameFilter(preset, name);
        fSet->FilterName = name;
    }
    // Done whether or not a name was given, so the rename command does not remain the selected
    // row.
    m_presets->setCurrentIndex(int(preset));
}

void WNDFilterList::PushButton2_Action()
{
    // The set is sent even when it holds no filters, so the receiver can learn that all were
    // removed. It is shared, and so outlives this window; without a receiver OK merely closes.
    if (mRec)
        mRec->ReceiveMessage(ToDoAction, QVariant::fromValue(fSet));
    close();
}

// The working set goes unsent. Preset commands already carried out are not undone here.
void WNDFilterList::PushButton3_Action()
{
    close();
}
