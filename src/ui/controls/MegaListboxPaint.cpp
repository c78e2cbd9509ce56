// MegaListbox: the two paint passes, the popup arrows and the row buttons.

#include <QPainter>

#include "MegaListbox.h"
#include "core/ui/SemanticColors.h"
#include "core/ui/StringMeasure.h"
#include "platform/TextCompare.h"
#include "ui/controls/logic/ListColors.h"
#include "ui/controls/logic/ListGeometry.h"

namespace
{
// A row whose caption is this text gets no button; buttonWidths turns it into a width of -1.
const QString kNoButton = QStringLiteral("*nobutton*");

// The caption is centred in the picture, so the extra 16 leaves about 8 pixels on either side: a
// text 40 wide gives a button 56 wide.
int buttonWidth(const QString &caption)
{
    return int(StringFunctions::GetStringWidth(caption, QStringLiteral("smallSystem"), 0, 0, true, false) + 16);
}
} // namespace

bool MegaListbox::eventCellBackgroundPaint(ListGraphics &g, int row, int column) const
{
    // The passes keep state (the last scroll position) and raise events.
    return const_cast<MegaListbox *>(this)->backgroundPass(g, row, column);
}

bool MegaListbox::eventCellTextPaint(ListGraphics &g, int row, int column, int x, int y) const
{
    return const_cast<MegaListbox *>(this)->textPass(g, row, column, x, y);
}

// Paints from back to front: stripes, selection gradient, popup arrows, drop ring, then the cell
// hook, so each later step covers the earlier ones. Answers true for a column being dragged, when
// the hook takes the cell, and for every cell while the gradient is in use in the light
// appearance.
bool MegaListbox::backgroundPass(ListGraphics &g, int row, int column)
{
    // Horizontal scrolling is noticed here, while painting. The new position is stored before the
    // signal goes out, so the other cells of the same pass, or a repaint started by a slot, do not
    // report it again: going from 30 to 50 emits 20 once.
    const int scrollX = ScrollPositionX();
    if (scrollX != m_lastScrollX) {
        const int delta = scrollX - m_lastScrollX;
        m_lastScrollX = scrollX;
        Q_EMIT scrolledX(delta);
    }
    const int w = g.Width();
    const int h = g.Height();
    // The dragged column is left as a plain block. Returning here also keeps both paint hooks from
    // running, and textPass makes the same test so that no text lands on the block.
    if (m_draggingColumn >= 0 && column == m_draggingColumn) {
        if (isDarkMode()) {
            g.ClearRect(0, 0, w, h);
        } else {
            g.setForeColor(ListColors::rgb(0xB0B0B0));
            g.FillRect(0, 0, w, h);
        }
        return true;
    }
    // Runs before the stripes, which fill the whole cell and so cover anything drawn here when
    // UseAlternateRows is on.
    onPreBackGroundPaint(g, row, column);

    if (UseAlternateRows) {
        const bool even = row % 2 == 0;
        if (isDarkMode()) {
            g.setForeColor(even ? SemanticColors::controlBackgroundColor() : ListColors::rgb(0x363636));
            g.ClearRect(0, 0, w, h);
        } else {
            g.setForeColor(even ? EvenColor : OddColor);
            g.FillRect(0, 0, w, h);
        }
        if (drawRowBorders) {
            const bool dark = isDarkMode();
            g.setForeColor(dark ? SemanticColors::gridColor() : ListColors::rgb(0xEDEDED));
            g.DrawLine(0, 0, w, 0);
            g.setForeColor(dark ? SemanticColors::gridColor() : ListColors::rgb(0xF7F9FC));
            g.DrawLine(0, 1, w, 1);
            g.setForeColor(dark ? SemanticColors::gridColor() : ListColors::rgb(0xE8EAED));
            g.DrawLine(0, h, w, h);
        }
    }
    // The stripes above need only the row number and also fill rows past the last one; selection,
    // options and drop feedback need a row that exists.
    const bool real = row < ListCount();
    if (real) {
        if (UseGradient && !isDarkMode() && Selected(row))
            drawGradient(g);
        if (!NoAutoDrawOptionsMenu && hasOptions(column))
            DrawPopup(g, 0);
    }
    // The drop ring is drawn in the first column only, white on a selected row so that it stands
    // out. The pen width goes back to 1 because the cell hook draws with the same graphics object.
    if (real && row == dragOverRow && column == 0) {
        g.setPenWidth(2);
        g.setForeColor(Selected(row) ? ListColors::rgb(0xFFFFFF) : ListColors::rgb(0x3E54DE));
        const double rh = GetRowHeight();
        g.DrawRoundRect(0, 0, w - 3, rh, rh / 2, rh / 2);
        g.setPenWidth(1);
    }
    if (onCellBackgroundPaint(g, row, column))
        return true;
    return UseGradient && !isDarkMode();
}

// The active colours need all three conditions; a list with HasFocus set in an inactive window
// still gets the disabled set.
void MegaListbox::drawGradient(ListGraphics &g) const
{
    const bool focused = isActiveWindow() && isEnabled() && HasFocus;
    const QColor start = focused ? SelectionGradientStart : selectionGradientStartDisabled;
    const QColor end = focused ? SelectionGradientEnd : selectionGradientEndDisabled;
    const QColor top = focused ? SelectionGradientTop : selectionGradientTopDisabled;
    const int h = GetRowHeight();
    // One column of h + 1 lines, built once per height and colours and
    // stretched over the cell.
    const QString key = QStringLiteral("gradient/%1/%2/%3").arg(h).arg(start.rgb()).arg(end.rgb());
    // The reference points at the cache entry itself, so filling it stores the strip for later
    // cells. The top colour is not part of the key because that line is drawn separately, over the
    // strip.
    QPixmap &strip = m_pictureCache[key];
    if (strip.isNull()) {
        QImage image(1, h + 1, QImage::Format_RGB32);
        for (int i = 0; i <= h; ++i)
            image.setPixelColor(0, i, ListColors::gradientLine(start, end, i, h));
        strip = QPixmap::fromImage(image);
    }
    // One pixel wider than the cell on both sides, so the gradient leaves no gap at the cell's
    // edges.
    g.painter()->drawPixmap(QRect(-1, 0, g.Width() + 2, h + 1), strip);
    g.setForeColor(top);
    g.DrawLine(0, 0, g.Width(), 0);
}

// Draws two small triangles near the right edge, pointing up and down from the middle of the row.
// With a row 20 high, a cell 100 wide and top 0, the upper one has its base at y 8 from x 92 to 96
// and its tip at y 5; the lower one mirrors it from 12 to 15. The fore colour is put back,
// including whether it was set at all, since textPass hands the same graphics to the text hook
// afterwards.
void MegaListbox::DrawPopup(ListGraphics &g, int top) const
{
    const QColor saved = g.ForeColor();
    const bool wasSet = g.foreColorSet();
    g.setForeColor(isDarkMode() ? SemanticColors::textColor() : ListColors::rgb(0x000000));
    const int y = top + GetRowHeight() / 2;
    const int w = g.Width();
    g.FillPolygon(QPolygonF({QPointF(w - 8, y - 2), QPointF(w - 4, y - 2), QPointF(w - 6, y - 5)}));
    g.FillPolygon(QPolygonF({QPointF(w - 8, y + 2), QPointF(w - 4, y + 2), QPointF(w - 6, y + 5)}));
    g.restoreForeColor(saved, wasSet);
}

bool MegaListbox::textPass(ListGraphics &g, int row, int column, int x, int y)
{
    if (m_draggingColumn >= 0 && column == m_draggingColumn)
        return true;
    // Set before the hook runs, so the hook starts with a colour readable on the gradient.
    if (UseGradient && !isDarkMode())
        g.setForeColor(Selected(row) ? ListColors::rgb(0xFFFFFF) : ListColors::rgb(0x000000));
    if (column == ButtonColumn)
        drawRowButtons(g, row);
    if (!NoAutoDrawOptionsMenu && hasOptions(column))
        DrawPopup(g, 0);
    return onCellTextPaint(g, row, column, x, y);
}

// Row buttons ------------------------------------------------------------------

void MegaListbox::AddButton(const cListButtonPtr &button)
{
    // The position in this list is the button's index in buttonWidths, drawRowButtons and
    // InButton.
    m_buttons.append(button);
    Invalidate();
}

QString MegaListbox::getButtonCaptionForRow(int row)
{
    return onGetButtonCaption(row);
}

int MegaListbox::getButtonWidthForRow(int row)
{
    return buttonWidth(onGetButtonCaption(row));
}

// Gives one entry per button, in the order of m_buttons. A hidden button keeps its place as -1
// rather than being left out, so indexes found from the widths still fit m_buttons. Drawing and
// hit testing both start from this list, which keeps them in agreement.
QList<int> MegaListbox::buttonWidths(int row)
{
    QList<int> widths;
    widths.reserve(m_buttons.size());
    for (const cListButtonPtr &button : m_buttons) {
        const QString caption = button->Caption.isEmpty() ? onGetButtonCaption(row) : button->Caption;
        widths.append(TextCompare::equals(caption, kNoButton) ? -1 : buttonWidth(caption));
    }
    return widths;
}

QPixmap MegaListbox::buttonPicture(const QString &caption, bool beveled, bool selected, int width) const
{
    // Everything that changes the look must be in the key, or a row would get another state's
    // picture.
    const QString key = QStringLiteral("button/%1/%2/%3/%4/%5")
                            .arg(caption)
                            .arg(int(beveled))
                            .arg(int(selected))
                            .arg(width)
                            .arg(int(m_isRetina));
    if (const auto it = m_pictureCache.constFind(key); it != m_pictureCache.cend())
        return *it;
    // Captions may differ per row; keep the cache small.
    if (m_pictureCache.size() > 256)
        m_pictureCache.clear();
    // Taken only after the possible clear above, which would leave the reference dangling. That
    // clear also drops the gradient strips kept in the same cache; they are rebuilt when next
    // needed.
    QPixmap &picture = m_pictureCache[key];
    const int scale = m_isRetina ? 2 : 1;
    picture = QPixmap(width * scale, 16 * scale);
    // A new pixmap has undefined contents; the transparent fill lets the row show through around
    // the rounded corners.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF body(0, 0, picture.width(), picture.height());
    if (beveled) {
        painter.setPen(QPen(ListColors::rgb(0xA0A0A0), 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside
        // the picture.
        painter.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(selected ? ListColors::rgb(0xFFFFFF) : ListColors::rgb(0x8899BC));
        painter.drawRoundedRect(body, 8, 8);
    }
    QFont font = StringFunctions::NamedFont(
        m_isRetina ? QStringLiteral("System") : QStringLiteral("SmallSystem"), m_isRetina ? 22 : 0);
    font.setBold(true);
    // A font sized in points is switched to pixels, to fit the doubled picture of 32 pixels in
    // height.
    if (m_isRetina && font.pointSize() > 0)
        font.setPixelSize(22);
    painter.setFont(font);
    painter.setPen(beveled ? ListColors::rgb(0x222222)
            : selected     ? ListColors::rgb(0x88A0C6)
                           : ListColors::rgb(0xFFFFFF));
    const QFontMetrics metrics(font);
    const int x = (picture.width() - metrics.horizontalAdvance(caption)) / 2 + 1;
    // drawText takes the baseline: with a height of 16, a font height of 12 and an ascent of 9, it
    // is 9 + 2 = 11.
    const int y = metrics.ascent() + (picture.height() - metrics.height()) / 2;
    painter.drawText(QPoint(x, y), caption);
    painter.end();
    return picture;
}

void MegaListbox::drawRowButtons(ListGraphics &g, int row)
{
    if (m_buttons.isEmpty())
        return;
    const QList<int> widths = buttonWidths(row);
    const bool selected = Selected(row);
    const int top = (GetRowHeight() - 16) / 2;
    for (const ListGeometry::ButtonPlace &place : ListGeometry::buttonPlaces(widths, g.Width())) {
        const cListButtonPtr &button = m_buttons[place.index];
        // The row's caption is asked for again after buttonWidths has done so, so the hook should
        // be quick and give the same answer both times, or the text will not fit the width.
        const QString caption = button->Caption.isEmpty() ? onGetButtonCaption(row) : button->Caption;
        const QPixmap picture = buttonPicture(caption, button->Beveled, selected, place.width);
        g.DrawPicture(picture, place.left, top, place.width, 16);
    }
}

// Finds the button under a point of the list, or null over the header, outside the rows, above or
// below the 16-pixel band, or beside the buttons.
cListButtonPtr MegaListbox::InButton(int x, int y)
{
    if (m_buttons.isEmpty())
        return nullptr;
    if (HasHeader() && y <= HeaderHeight())
        return nullptr;
    const int row = GetRowFromY(y);
    if (row < 0 || row >= ListCount())
        return nullptr;
    // The buttons as drawn in that row: their column, captions and band.
    const int h = GetRowHeight();
    // With a header of 20, rows of 18 and the list scrolled to row 5, row 7 starts at 20 + 2 * 18
    // = 56, and its buttons take y 57 to 72.
    const int rowTop = (HasHeader() ? HeaderHeight() : 0) + (row - ScrollPosition()) * h;
    const int top = rowTop + (h - 16) / 2;
    if (y < top || y >= top + 16)
        return nullptr;
    const int right = ColumnLeft(ButtonColumn) + WidthActual(ButtonColumn) - ScrollPositionX();
    const int index = ListGeometry::buttonAt(buttonWidths(row), right, x);
    return index >= 0 ? m_buttons[index] : nullptr;
}
