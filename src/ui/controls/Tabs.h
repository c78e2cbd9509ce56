#pragma once

// The workflow tab bar: a row of equal tab slots drawn from pictures that
// each tab composes for its state, a filler strip right of the last tab,
// thin border lines and, when the tabs do not fit and the bar is not
// flexible, an arrow at the right edge that lists the hidden tabs. Flexible
// mode shares the bar's width among the tabs and asks the host for new state
// pictures whenever the width changes.
//
// Departures: GetTabIndex answers -1 for a tab that is not in the bar, and
// a flexible bar without tabs keeps one slot as wide as itself instead of
// dividing by zero.

#include <functional>
#include <memory>

#include <QList>
#include <QPixmap>
#include <QWidget>

#include "ui/controls/TabData.h"

class QAction;
class QMenu;

class Tabs : public QWidget
{
    Q_OBJECT
public:
    explicit Tabs(QWidget *parent = nullptr);
    ~Tabs() override;

    // Runs the opening once: RecreateTabPictures, then Open. The first show
    // runs it when the host did not.
    void open();

    void DrawTabs(QPainter &g);
    void DrawTabs(QPainter &g, qint64 x, qint64 y, qint64 width, qint64 height);
    void AppendTab();
    void AppendTab(const std::shared_ptr<TabData> &tab);
    void RemoveTab(const TabData *tab);
    void RemoveTab(qint64 index);
    void InsertTab(qint64) { }
    void RemoveAllTabs();
    qint64 TabCount() const { return TData.size(); }
    void ResizeTabs() { }
    std::shared_ptr<TabData> IsOverTab(qint64 x) const;
    void RedrawTab(TabData *tab);
    // SelectTab(tab, notify) = value. A null tab raises NilObjectException.
    void SelectTab(const std::shared_ptr<TabData> &tab, bool notify, bool value);
    // SelectTab(index) = value; an index outside the tabs does nothing.
    void SelectTab(qint64 index, bool value);
    std::shared_ptr<TabData> ActiveTab() const;
    qint64 ActiveTabIndex() const;
    void SetTop(qint64 value);
    void mCreateNewTab();
    void MakeTabPictures(qint64 kind, const QPixmap &leftEnd, const QPixmap &middle, const QPixmap &rightEnd);
    // The tab at index; an index outside raises OutOfBoundsException.
    std::shared_ptr<TabData> GetTab(qint64 index) const;
    // The position of this very tab, or -1.
    qint64 GetTabIndex(const TabData *tab) const;
    void Enabled(qint64 index, bool value);

    bool FlexTabs() const { return mFlextabs; }
    void setFlexTabs(bool value);
    qint64 ViewWidth() const;

    // The pop-up menus wait in this call; tests answer for the user. The
    // answer is the chosen action or null.
    using MenuRunner = std::function<QAction *(QMenu &menu)>;
    void setMenuRunner(MenuRunner runner) { m_menuRunner = std::move(runner); }

    QList<std::shared_ptr<TabData>> TData;
    qint64 MinTabWidth = 10;
    qint64 MenuArrowWidth = 20;
    qint64 LastLeft = 0;
    qint64 TabWidth = 150;
    std::shared_ptr<TabData> LastSelectedTab;
    std::shared_ptr<TabData> LastMouseOverTab;
    bool MenuButtonSelected = false;
    qint64 MouseOnPicture = 0;
    std::shared_ptr<TabData> TabHolder;
    bool NoUpdate = false;
    qint64 mLastX = 0;
    qint64 mLastY = 0;
    QPixmap ArrowPic;
    QPixmap TabBack;
    QPixmap TabPicDefault;
    QPixmap TabPicOn;
    QPixmap TabPicOnOver;
    QPixmap TabPicOver;
    bool DontShowArrow = false;
    bool HideCMM = false;
    std::shared_ptr<TabData> LastAddedTab;
    qint64 LastWidth = -1;

Q_SIGNALS:
    void TabAction(TabData *tab);
    void MouseOverTab(TabData *tab, qint64 x, qint64 y);
    void MouseOverTabPicture(TabPicture *picture, qint64 index);
    void MouseDownOnTabPicture(TabPicture *picture, qint64 index);
    void PictureAction(qint64 tabIndex, TabPicture *picture);
    void CreateNewTab();
    void HideTabs();
    void Open();
    void TabCreated(TabData *tab);
    void RecreateTabPictures();

protected:
    // The filler picture for the given width; null without TabBack.
    QPixmap DrawTabButton(qint64 width, bool unused) const;

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

public:
    // The pointer handling, callable with points in the bar's coordinates.
    void Event_MouseMove(qint64 x, qint64 y);
    bool Event_MouseDown(qint64 x, qint64 y, bool contextual);
    void Event_MouseUp(qint64 x, qint64 y);
    void Event_MouseExit();

private:
    bool overflows() const;
    void ExtendedMenuPressed();
    void ShowSelectedTabMenu(const std::shared_ptr<TabData> &tab);
    QAction *runMenu(QMenu &menu);
    std::shared_ptr<TabData> shared(const TabData *tab) const;

    bool mFlextabs = false;
    bool m_opened = false;
    bool m_pressTaken = false;
    MenuRunner m_menuRunner;
};
