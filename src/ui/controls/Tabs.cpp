/*
 * Paints a row of equally wide tabs and turns pointer events into selection, picture button
 * signals and menus. A paint runs through DrawTabs, which asks each shown tab for its composed
 * picture, while IsOverTab finds the tab under a point. The host builds the state pictures with
 * MakeTabPictures; AppendTab hands them to the tab, so in a bar of fixed width they must exist
 * before tabs are added. Selection goes through SelectTab, which keeps LastSelectedTab and emits
 * TabAction. A press stores what it hit in TabHolder and MouseOnPicture, and the release reads and
 * clears both.
 */
#include "Tabs.h"

#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "core/mLocalization.h"
#include "platform/RuntimeException.h"
#include "platform/TextCompare.h"
#include "platform/gui/AnchorLayout.h"
#include "ui/controls/DrawnAppearance.h"
#include "ui/controls/DrawnControlPictures.h"
#include "ui/controls/logic/TabBarLayout.h"

namespace
{
const QColor kRightLine(0xA1, 0xA1, 0xA1);
const QColor kEdgeLine(0xCA, 0xCA, 0xCA);
const QString kHideTabs = QStringLiteral("Hide Tabs");
} // namespace

Tabs::Tabs(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    // Qt no longer clears the background with this attribute, so DrawTabs has to fill the whole
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    AnchorLayout::registerControl(this, ControlKind::Canvas);
    LastLeft = x();
    ArrowPic = DrawnControlPictures::arrow();
}

Tabs::~Tabs() = default;

void Tabs::open()
{
    if (m_opened)
        return;
    // Set before the signals, so a handler that shows the bar or calls open again does not start a
    // second opening.
    m_opened = true;
    // Placed by now: make sure the window lists it.
    AnchorLayout::registerControl(this, ControlKind::Canvas, AnchorLayout::page(this));
    Q_EMIT RecreateTabPictures();
    Q_EMIT Open();
    if (FlexTabs()) {
        // A width of 0 differs from the real one, so the next paint shares out the tab width
        // again.
        LastWidth = 0;
        update();
    }
    // The field starts at 0, which is a valid picture index; -1 means no picture is pressed.
    MouseOnPicture = -1;
}

void Tabs::showEvent(QShowEvent *event)
{
    open();
    QWidget::showEvent(event);
}

void Tabs::setFlexTabs(bool value)
{
    mFlextabs = value;
    // A flexible bar has no arrow strip, so ViewWidth is then the full width. Otherwise a bar 600
    // wide with a strip of 20 leaves 580 for tabs.
    MenuArrowWidth = value ? 0 : TabBarLayout::kMenuArrowWidth;
}

qint64 Tabs::ViewWidth() const
{
    return width() - MenuArrowWidth;
}

bool Tabs::overflows() const
{
    return TabBarLayout::overflows(FlexTabs(), ViewWidth(), TabCount(), TabWidth);
}

void Tabs::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    DrawTabs(g);
}

void Tabs::DrawTabs(QPainter &g)
{
    DrawTabs(g, 0, 0, width(), height());
}

void Tabs::DrawTabs(QPainter &g, qint64, qint64, qint64 areaWidth, qint64 areaHeight)
{
    // TabWidth must be set before the signal, because MakeTabPictures sizes its pictures by it.
    // LastWidth is also updated first, so the signal goes out once per change of width and not at
    // every paint.
    if (FlexTabs() && width() != LastWidth) {
        TabWidth = TabBarLayout::flexTabWidth(width(), TabCount());
        LastWidth = width();
        Q_EMIT RecreateTabPictures();
    }
    if (!NoUpdate) {
        const qint64 shown = TabBarLayout::shownTabs(FlexTabs(), ViewWidth(), TabCount(), TabWidth);
        g.fillRect(QRectF(0, 0, double(areaWidth), double(areaHeight)), palette().window());
        for (qint64 i = 0; i < shown; ++i) {
            const std::shared_ptr<TabData> &tab = TData.at(i);
            const qint64 x = i * TabWidth;
            if (FlexTabs()) {
                // In flexible mode a tab's width and pictures may have changed since it was
                // appended, so each shown tab is refreshed and recomposed at every paint.
                tab->NeedsUpdate = true;
                tab->P = QPixmap();
                tab->TabWidth = TabWidth;
                tab->left = x;
                tab->SetPictures(TabPicOn, TabPicDefault, TabPicOnOver, TabPicOver);
            }
            const QPixmap image = tab->Image();
            // The tab's picture has twice the tab's size and is drawn at half, which keeps it
            // sharp on dense screens.
            if (!image.isNull())
                g.drawPixmap(QRectF(double(x), 0, image.width() / 2.0, image.height() / 2.0), image,
                    QRectF(0, 0, image.width(), image.height()));
        }
        // The filler starts where the last shown tab ends: three tabs of 150 in a bar of 600 leave
        // 450 to 600 to fill.
        const qint64 end = shown * TabWidth;
        if (end < width()) {
            const QPixmap filler = DrawTabButton(width() - end, false);
            if (!filler.isNull())
                g.drawPixmap(QPointF(double(end), 0), filler);
        }
        g.setPen(DrawnAppearance::lineColor(kRightLine));
        g.drawLine(width() - 1, 0, width() - 1, height());
        g.setPen(DrawnAppearance::lineColor(kEdgeLine));
        g.drawLine(0, height() - 1, width(), height() - 1);
        g.drawLine(0, 0, width(), 0);
    }
    if (overflows() && !ArrowPic.isNull()) {
        const int arrowHeight = ArrowPic.height();
        // The arrow sits 3 pixels inside its strip, at x = 583 for a bar 600 wide with a strip of
        // 20, and is centred vertically.
        g.drawPixmap(QRectF(double(width() - MenuArrowWidth + 3), double((areaHeight - arrowHeight) / 2),
                         ArrowPic.width(), arrowHeight),
            ArrowPic, QRectF(0, 0, ArrowPic.width(), arrowHeight));
    }
}

QPixmap Tabs::DrawTabButton(qint64 fillWidth, bool) const
{
    if (TabBack.isNull() || fillWidth < 1 || height() < 1)
        return QPixmap();
    QPixmap picture(int(fillWidth), height());
    picture.fill(Qt::transparent);
    QPainter g(&picture);
    // A step of at least 1 guarantees that the loop ends. The last tile may run past the picture's
    // edge, where it is clipped.
    const int step = qMax(1, TabBack.width());
    for (qint64 x = 0; x < fillWidth; x += step)
        g.drawPixmap(QRectF(double(x), 0, TabBack.width(), TabBack.height()), TabBack,
            QRectF(0, 0, TabBack.width(), TabBack.height()));
    return picture;
}

void Tabs::MakeTabPictures(qint64 kind, const QPixmap &leftEnd, const QPixmap &middle, const QPixmap &rightEnd)
{
    // Without a positive tab width there is nothing to size the picture by, so the previous one
    // stays in place.
    if (TabWidth < 1)
        return;
    QPixmap *target = nullptr;
    switch (kind) {
    case 0:
        target = &TabPicOn;
        break;
    case 1:
        target = &TabPicDefault;
        break;
    case 2:
        target = &TabPicOver;
        break;
    case 3:
        target = &TabPicOnOver;
        break;
    default:
        return;
    }
    QPixmap picture(int(TabWidth), qMax(1, height()));
    picture.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the picture before the
        // picture is copied to its target.
        QPainter g(&picture);
        auto draw = [&g](const QPixmap &piece, qint64 x) {
            g.drawPixmap(QRectF(double(x), 0, piece.width(), piece.height()), piece,
                QRectF(0, 0, piece.width(), piece.height()));
        };
        draw(leftEnd, 0);
        qint64 x = leftEnd.width();
        // A middle piece without width would never advance x, hence the check. With TabWidth 150,
        // a left end of 10 and a middle of 20, tiles are drawn at 10, 30 and so on up to 130; the
        // next x, 150, ends the loop.
        if (middle.width() > 0) {
            while (x < TabWidth - 1) {
                draw(middle, x);
                x += middle.width();
            }
        }
        // Drawn after the middle tiles so that it covers any of them reaching into its place.
        draw(rightEnd, TabBarLayout::rightEndX(TabWidth, leftEnd.width(), middle.width(), rightEnd.width()));
        g.setPen(DrawnAppearance::lineColor(kEdgeLine));
        g.drawLine(0, picture.height() - 1, picture.width(), picture.height() - 1);
        g.drawLine(0, 0, picture.width(), 0);
    }
    *target = picture;
}

void Tabs::RedrawTab(TabData *tab)
{
    if (NoUpdate || !tab)
        return;
    // A wanted redraw only marks the tab and schedules a repaint of the bar; the tab's picture is
    // composed later, inside the paint.
    if (TabBarLayout::redrawWanted(tab->left, width(), TabWidth, FlexTabs())) {
        tab->NeedsUpdate = true;
        update();
    }
}

void Tabs::SetTop(qint64 value)
{
    AnchorLayout::setWindowTop(this, value);
    for (const std::shared_ptr<TabData> &tab : std::as_const(TData))
        tab->Top = value;
}

void Tabs::AppendTab()
{
    AppendTab(std::make_shared<TabData>());
}

void Tabs::AppendTab(const std::shared_ptr<TabData> &tab)
{
    if (!tab)
        return;
    // The count before the append is the new tab's position, so TabIndex matches its place in
    // TData.
    tab->TabIndex = TabCount();
    tab->left = LastLeft;
    tab->Top = AnchorLayout::windowRect(this).top;
    tab->Height = height();
    tab->TabWidth = TabWidth;
    tab->SetPictures(TabPicOn, TabPicDefault, TabPicOnOver, TabPicOver);
    TData.append(tab);
    // The first tab becomes the selected one directly, without a TabAction; only SelectTab emits
    // that signal.
    if (TData.size() == 1) {
        tab->Selected = true;
        LastSelectedTab = tab;
    }
    LastLeft += TabWidth;
    update();
    // LastAddedTab still holds the previous tab while handlers of this signal run.
    Q_EMIT TabCreated(tab.get());
    LastAddedTab = tab;
}

std::shared_ptr<TabData> Tabs::shared(const TabData *tab) const
{
    for (const std::shared_ptr<TabData> &entry : TData) {
        if (entry.get() == tab)
            return entry;
    }
    return nullptr;
}

void Tabs::RemoveTab(const TabData *tab)
{
    const qint64 index = GetTabIndex(tab);
    if (index >= 0)
        RemoveTab(index);
}

void Tabs::RemoveTab(qint64 index)
{
    if (index < 0 || index >= TabCount())
        return;
    NoUpdate = true;
    // The loop starts at the removed tab itself and moves it and its followers one slot left.
    // Removing index 1 of four gives the tabs at 2 and 3 the TabIndex values 1 and 2.
    for (qint64 i = index; i < TabCount(); ++i) {
        const std::shared_ptr<TabData> &tab = TData.at(i);
        tab->TabIndex -= 1;
        tab->Rollover = false;
        tab->left -= TabWidth;
    }
    LastMouseOverTab.reset();
    // This copy keeps the tab alive until the end of the method, after TData has let go of it.
    const std::shared_ptr<TabData> removed = TData.at(index);
    // A removed selection passes to the right neighbour, or to the left one when the last tab
    // goes: removing 1 of four selects the tab at 2, removing 3 selects the tab at 2 as well.
    if (removed->Selected) {
        SelectTab(removed, true, false);
        if (index < TabCount() - 1)
            SelectTab(TData.at(index + 1), true, true);
        else if (TabCount() >= 2)
            SelectTab(TData.at(index - 1), true, true);
    }
    // Removed only now, because the neighbours above are looked up by their old positions.
    // TabAction handlers therefore still find the removed tab in TData.
    TData.removeAt(index);
    LastLeft -= TabWidth;
    NoUpdate = false;
    update();
}

void Tabs::RemoveAllTabs()
{
    TData.clear();
    update();
    // With the list empty, the next appended tab counts as the first again and is selected by
    // AppendTab.
    LastLeft = x();
}

std::shared_ptr<TabData> Tabs::IsOverTab(qint64 x) const
{
    const qint64 index = TabBarLayout::hitTab(x, FlexTabs(), ViewWidth(), TabCount(), TabWidth);
    return index < 0 ? nullptr : TData.at(index);
}

void Tabs::SelectTab(const std::shared_ptr<TabData> &tab, bool notify, bool value)
{
    if (!tab)
        throw NilObjectException(QStringLiteral("Tabs.SelectTab: no tab"));
    if (value) {
        // The inner call takes the value = false branch, so it goes one level deep and emits
        // nothing. Selecting the tab that is already selected clears it, sets it again and repeats
        // TabAction.
        if (const std::shared_ptr<TabData> previous = LastSelectedTab)
            SelectTab(previous, true, false);
        tab->Selected = true;
        // Emitted before LastSelectedTab changes, so a handler can still read the former selection
        // there.
        if (notify)
            Q_EMIT TabAction(tab.get());
        LastSelectedTab = tab;
    } else {
        // LastSelectedTab is left alone, so after a plain deselection it may name a tab that is no
        // longer selected.
        tab->Selected = false;
    }
    if (!NoUpdate) {
        // Only a tab whose slot starts within the view needs a redraw: with a view of 580 and tabs
        // of 150, index 3 starts at 450 and counts, index 4 starts at 600 and does not.
        if (tab->TabIndex * TabWidth < ViewWidth()) {
            tab->NeedsUpdate = true;
            RedrawTab(tab.get());
        }
        if (LastSelectedTab && LastSelectedTab->TabIndex * TabWidth < ViewWidth()) {
            LastSelectedTab->NeedsUpdate = true;
            RedrawTab(LastSelectedTab.get());
        }
    }
}

void Tabs::SelectTab(qint64 index, bool value)
{
    if (index < 0 || index >= TabCount())
        return;
    SelectTab(TData.at(index), true, value);
    update();
}

std::shared_ptr<TabData> Tabs::ActiveTab() const
{
    for (const std::shared_ptr<TabData> &tab : TData) {
        if (tab->Selected)
            return tab;
    }
    return nullptr;
}

qint64 Tabs::ActiveTabIndex() const
{
    for (qsizetype i = 0; i < TData.size(); ++i) {
        if (TData.at(i)->Selected)
            return i;
    }
    // Also the answer when no tab is selected; ActiveTab returns null in that case and tells the
    // two apart.
    return 0;
}

std::shared_ptr<TabData> Tabs::GetTab(qint64 index) const
{
    if (index < 0 || index >= TabCount())
        throw OutOfBoundsException(QStringLiteral("Tabs.GetTab: index %1 of %2").arg(index).arg(TabCount()));
    return TData.at(index);
}

qint64 Tabs::GetTabIndex(const TabData *tab) const
{
    for (qsizetype i = 0; i < TData.size(); ++i) {
        if (TData.at(i).get() == tab)
            return i;
    }
    return -1;
}

void Tabs::Enabled(qint64 index, bool value)
{
    if (index < 0 || index >= TabCount())
        return;
    TabData *tab = TData.at(index).get();
    // Disabling does not deselect: the tab only stops reacting to hover and presses.
    tab->setEnabled(value);
    tab->NeedsUpdate = true;
    tab->P = QPixmap();
    RedrawTab(tab);
}

void Tabs::mCreateNewTab()
{
    Q_EMIT CreateNewTab();
}

void Tabs::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // Moves with a button held are ignored, so dragging does not change the hover state.
    if (event->buttons() == Qt::NoButton)
        Event_MouseMove(p.x(), p.y());
}

void Tabs::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // False only for a press on a disabled tab, whose release is then ignored too.
    m_pressTaken = Event_MouseDown(p.x(), p.y(), event->button() == Qt::RightButton);
}

void Tabs::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (m_pressTaken)
        Event_MouseUp(p.x(), p.y());
    m_pressTaken = false;
}

void Tabs::leaveEvent(QEvent *event)
{
    Event_MouseExit();
    QWidget::leaveEvent(event);
}

void Tabs::Event_MouseMove(qint64 x, qint64 y)
{
    if (!(0 < x && x < width() && 0 < y && y < height()))
        return;
    const std::shared_ptr<TabData> tab = IsOverTab(x);
    if (!tab || !tab->Enabled())
        return;
    TabPicture *hovered = nullptr;
    for (qsizetype i = 0; i < tab->CustomPictures.size(); ++i) {
        if (TabBarLayout::inPictureZone(x, tab->left, i)) {
            hovered = tab->CustomPictures.at(i).get();
            hovered->PictureIndex = 1;
            tab->NeedsUpdate = true;
            Q_EMIT MouseOverTabPicture(hovered, i);
        }
    }
    // The former tab loses its hover state only when the pointer has reached another tab, not
    // while it moves within the same one.
    if (LastMouseOverTab && LastMouseOverTab != tab) {
        LastMouseOverTab->Rollover = false;
        RedrawTab(LastMouseOverTab.get());
    }
    tab->Rollover = true;
    Q_EMIT MouseOverTab(tab.get(), x, y);
    RedrawTab(tab.get());
    if (hovered)
        hovered->PictureIndex = 0;
    LastMouseOverTab = tab;
}

bool Tabs::Event_MouseDown(qint64 x, qint64 y, bool contextual)
{
    if (!(0 < x && x < width() && 0 < y && y < height()))
        return true;
    mLastX = x;
    mLastY = y;
    const std::shared_ptr<TabData> tab = IsOverTab(x);
    if (!tab) {
        if (contextual) {
            ShowSelectedTabMenu(nullptr);
        } else if (TabBarLayout::inArrowArea(x, ViewWidth(), width())) {
            // Stays set while the menu is open; the matching release clears it and does nothing
            // else but repaint.
            MenuButtonSelected = true;
            ExtendedMenuPressed();
            update();
        }
        return true;
    }
    if (!tab->Enabled())
        return false;
    if (contextual) {
        ShowSelectedTabMenu(tab);
        return true;
    }
    for (qsizetype i = 0; i < tab->CustomPictures.size(); ++i) {
        TabPicture *picture = tab->CustomPictures.at(i).get();
        // A picture whose data has no text is skipped, so the press falls through to selecting the
        // tab.
        if (!picture->Data.toString().isEmpty() && TabBarLayout::inPictureZone(x, tab->left, i)) {
            Q_EMIT MouseDownOnTabPicture(picture, i);
            // Remembered for Event_MouseUp, which completes the click. The early return leaves the
            // selection unchanged.
            TabHolder = tab;
            MouseOnPicture = i;
            return true;
        }
    }
    SelectTab(tab, true, true);
    return true;
}

void Tabs::Event_MouseUp(qint64 x, qint64)
{
    // A picture click counts only if the release lands in the zone of the picture that was
    // pressed. The index is checked again because the tab's pictures may have changed in between.
    if (MenuButtonSelected) {
        MenuButtonSelected = false;
        update();
    } else if (MouseOnPicture >= 0 && TabHolder && MouseOnPicture < TabHolder->CustomPictures.size() &&
        TabBarLayout::inPictureZone(x, TabHolder->left, MouseOnPicture)) {
        Q_EMIT PictureAction(TabHolder->TabIndex, TabHolder->CustomPictures.at(MouseOnPicture).get());
    }
    TabHolder.reset();
    MouseOnPicture = -1;
}

void Tabs::Event_MouseExit()
{
    for (const std::shared_ptr<TabData> &tab : std::as_const(TData)) {
        if (tab->Rollover) {
            tab->Rollover = false;
            RedrawTab(tab.get());
        }
    }
}

QAction *Tabs::runMenu(QMenu &menu)
{
    // A runner set by the caller replaces the blocking menu. Either way null means that nothing
    // was chosen.
    if (m_menuRunner)
        return m_menuRunner(menu);
    return menu.exec(QCursor::pos());
}

void Tabs::ExtendedMenuPressed()
{
    // The test for a positive TabWidth also protects the division below.
    if (TabCount() * TabWidth <= ViewWidth() || TabWidth <= 0)
        return;
    // The first tab that does not fit completely: 580 / 150 = 3, so with five tabs the menu lists
    // 3 and 4 and stores 0 and 1 as their data. Choosing the second gives 1 + 3 = 4.
    const qint64 first = ViewWidth() / TabWidth;
    update();
    QMenu menu(this);
    for (qint64 i = qMax<qint64>(0, first); i < TabCount(); ++i) {
        QAction *item = menu.addAction(TData.at(i)->Label());
        item->setData(i - first);
        item->setCheckable(true);
        item->setChecked(TData.at(i)->Selected);
    }
    QAction *chosen = runMenu(menu);
    if (!chosen)
        return;
    const qint64 index = chosen->data().toLongLong() + first;
    // Checked again because tabs may have been removed while the menu was open.
    if (index >= 0 && index < TabCount())
        SelectTab(TData.at(index), true, true);
}

void Tabs::ShowSelectedTabMenu(const std::shared_ptr<TabData> &tab)
{
    if (HideCMM)
        return;
    QMenu menu(this);
    const QString texts[] = {
        mLocalization::kFileNewTab(), mLocalization::kFileCloseTab(), mLocalization::kCloseOtherTabs(), kHideTabs};
    for (const QString &text : texts)
        menu.addAction(text);
    // The first tab cannot be closed, nor can anything be closed from a press beside the tabs. The
    // indexes 1 and 2 below follow the order of texts.
    const bool closable = tab && tab->TabIndex != 0;
    menu.actions().at(1)->setEnabled(closable);
    menu.actions().at(2)->setEnabled(closable);
    QAction *chosen = runMenu(menu);
    if (!chosen)
        return;
    const QString choice = chosen->text();
    if (TextCompare::equals(choice, texts[0])) {
        Q_EMIT CreateNewTab();
    } else if (TextCompare::equals(choice, texts[1])) {
        if (tab)
            RemoveTab(tab->TabIndex);
    } else if (TextCompare::equals(choice, texts[2])) {
        if (!tab)
            return;
        tab->CustomPictures.clear();
        // Appending the kept tab to the emptied bar renumbers it to 0 and resets its place;
        // SelectTab then emits the TabAction that AppendTab leaves out.
        RemoveAllTabs();
        AppendTab(tab);
        SelectTab(tab, true, true);
    } else if (TextCompare::equals(choice, texts[3])) {
        Q_EMIT HideTabs();
    }
}
