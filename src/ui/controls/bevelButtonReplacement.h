#pragma once

// A button drawn by the program: a caption and an optional icon in a choice
// of placements, eight frame styles, push, toggle or sticky behaviour, and
// an optional drop-down menu built from rows of text. Its settings are
// properties that the windows fill with their designed values; each setter
// asks for a repaint.
//
// A caption that does not fit even as the ellipsis is drawn empty.

#include <functional>

#include <QPixmap>
#include <QPoint>
#include <QStringList>
#include <QWidget>

class QAction;
class QMenu;

class bevelButtonReplacement : public QWidget
{
    Q_OBJECT
public:
    explicit bevelButtonReplacement(QWidget *parent = nullptr);

    // The opening, once: raises Open.
    void open();

    void AddRow(const QString &text);
    void AddSeparator();
    void DeleteAllRows();
    // The row's text; an index outside the rows raises OutOfBoundsException.
    QString List(qint64 index) const;
    virtual void Push();
    void RemoveRow(qint64 index);
    qint64 rowCount() const { return mMenuTextRows.size(); }

    QColor BackColor() const { return mBackColor; }
    void setBackColor(const QColor &value) { setLook(mBackColor, value); }
    qint64 Bevel() const { return mBevel; }
    void setBevel(qint64 value) { setLook(mBevel, value); }
    bool Bold() const { return mBold; }
    void setBold(bool value) { setLook(mBold, value); }
    qint64 ButtonType() const { return mButtonType; }
    void setButtonType(qint64 value) { setLook(mButtonType, value); }
    QString Caption() const { return mCaption; }
    void setCaption(const QString &value) { setLook(mCaption, value); }
    qint64 CaptionAlign() const { return mCaptionAlign; }
    void setCaptionAlign(qint64 value) { setLook(mCaptionAlign, value); }
    qint64 CaptionDelta() const { return mCaptionDelta; }
    void setCaptionDelta(qint64 value) { setLook(mCaptionDelta, value); }
    qint64 CaptionPlacement() const { return mCaptionPlacement; }
    void setCaptionPlacement(qint64 value) { setLook(mCaptionPlacement, value); }
    bool HasBackColor() const { return mHasBackColor; }
    void setHasBackColor(bool value) { setLook(mHasBackColor, value); }
    qint64 HasMenu() const { return mHasMenu; }
    void setHasMenu(qint64 value) { setLook(mHasMenu, value); }
    QPixmap Icon() const { return mIcon; }
    void setIcon(const QPixmap &value) { setLook(mIcon, value); }
    qint64 IconAlign() const { return mIconAlign; }
    void setIconAlign(qint64 value) { setLook(mIconAlign, value); }
    qint64 IconDX() const { return mIconDX; }
    void setIconDX(qint64 value) { setLook(mIconDX, value); }
    qint64 IconDY() const { return mIconDY; }
    void setIconDY(qint64 value) { setLook(mIconDY, value); }
    bool Italic() const { return mItalic; }
    void setItalic(bool value) { setLook(mItalic, value); }
    qint64 MenuValue() const { return mMenuValue; }
    void setMenuValue(qint64 value) { setLook(mMenuValue, value); }
    // Until set, the caption takes the palette's text colour.
    QColor TextColor() const { return textColour(); }
    void setTextColor(const QColor &value) { setLook(mTextColor, value); }
    QString TextFont() const { return mTextFont; }
    void setTextFont(const QString &value) { setLook(mTextFont, value); }
    qint64 TextSize() const { return mTextSize; }
    void setTextSize(qint64 value) { setLook(mTextSize, value); }
    qint64 TextUnit() const { return mTextUnit; }
    void setTextUnit(qint64 value) { setLook(mTextUnit, value); }
    bool Underline() const { return mUnderline; }
    void setUnderline(bool value) { setLook(mUnderline, value); }
    bool UseSystemTextColor() const { return mUseSystemTextColor; }
    // Stores only; the look changes at the next repaint for another reason.
    void setUseSystemTextColor(bool value) { mUseSystemTextColor = value; }
    bool Value() const { return mValue; }
    void setValue(bool value) { setLook(mValue, value); }

    // Events that answer: true from KeyDown means the key was dealt with,
    // true from MouseDown means this click runs no action.
    std::function<bool(const QString &key)> KeyDown;
    std::function<bool(qint64 x, qint64 y)> MouseDown;

    // The drop-down menu waits in this call; tests answer for the user.
    using MenuRunner = std::function<QAction *(QMenu &menu, const QPoint &at)>;
    void setMenuRunner(MenuRunner runner) { m_menuRunner = std::move(runner); }
    // Where the menu opens, in screen coordinates.
    QPoint FigureMenuPopupLocation() const;

    // The pointer and key handling, in the button's coordinates.
    void Event_MouseDown(qint64 x, qint64 y);
    void Event_MouseUp(qint64 x, qint64 y);
    void Event_KeyDown(const QString &key);

    bool mMouseIsDown = false;

Q_SIGNALS:
    void Action();
    void MenuAction(const QString &item);
    void MouseUp(qint64 x, qint64 y);
    void Open();

protected:
    virtual void gradient(QPainter &g, qint64 top, qint64 height, const QColor &start, const QColor &end);
    virtual void gradient(
        QPainter &g, qint64 p1, qint64 p2, qint64 p3, qint64 p4, const QColor &start, const QColor &end, bool vertical);

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void DoAction();
    void DrawBackAndBevel(QPainter &g);
    void DrawMenuIndicator(QPainter &g);
    void DrawCaption(QPainter &g);
    bool disabledLook() const;
    QColor textColour() const;
    QFont captionFont() const;
    // Raises OutOfBoundsException, naming the caller, for an index outside the rows.
    void checkRow(qint64 index, const QString &caller) const;
    // A look property that changes is drawn at once.
    template<typename T>
    void setLook(T &property, const T &value)
    {
        property = value;
        update();
    }

    QColor mBackColor = Qt::black;
    qint64 mBevel = 0;
    bool mBold = false;
    qint64 mButtonType = 0;
    QString mCaption;
    qint64 mCaptionAlign = 0;
    qint64 mCaptionDelta = 0;
    qint64 mCaptionPlacement = 0;
    bool mHasBackColor = false;
    qint64 mHasMenu = 0;
    QPixmap mIcon;
    qint64 mIconAlign = 0;
    qint64 mIconDX = 0;
    qint64 mIconDY = 0;
    bool mItalic = false;
    QStringList mMenuTextRows;
    qint64 mMenuValue = 0;
    bool mRaiseActionEvent = false;
    QColor mTextColor;
    QString mTextFont;
    qint64 mTextSize = 0;
    qint64 mTextUnit = 0;
    bool mUnderline = false;
    bool mUseSystemTextColor = false;
    bool mValue = false;
    bool m_opened = false;
    MenuRunner m_menuRunner;
};
