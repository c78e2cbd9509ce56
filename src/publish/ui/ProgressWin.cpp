/*
 * Displays the progress it is handed and passes the user's wish to stop on to the browser window.
 * Update() and Transfer() fill the controls and bring the sheet up if it is hidden; Hide() takes
 * it down and clears it for reuse. Abort, Escape and the window manager's close all end in
 * AbortButton_Action(), which leaves the sheet open. A close() made by the program ends it for
 * good, and the sheet then deletes itself.
 */
#include "ProgressWin.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "platform/gui/DesignFit.h"
#include "publish/ui/SessionWin.h"
#include "publish/ui/SheetPlacement.h"
#include "publish/ui/logic/TransferDisplay.h"

namespace
{
// The designed places.
constexpr int kMargin = 20;
constexpr int kSheetWidth = 253;
constexpr int kLineWidth = kSheetWidth - 2 * kMargin;
constexpr int kTaskTop = 12;
constexpr int kTaskHeight = 18;
constexpr int kLineHeight = 16;
constexpr int kBarHeight = 16;
constexpr int kAbortWidth = 70;
constexpr int kAbortHeight = 24;

QLabel *addLabel(QWidget *parent, const char *name, const QFont &font)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}
} // namespace

ProgressWin::ProgressWin(QWidget *parent) : QDialog(parent, Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ProgressWin"));
    setWindowTitle(QStringLiteral("Progress"));
    setAttribute(Qt::WA_DeleteOnClose);
    CreateControls();
}

ProgressWin::~ProgressWin() = default;

void ProgressWin::CreateControls()
{
    const QFont bold = DesignFit::designFont(this, 13, true);
    const QFont small = DesignFit::designFont(this, 11);
    m_task = addLabel(this, "TaskField", bold);
    m_message = addLabel(this, "ProgressField", small);

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("TransferBar"));
    m_bar->setTextVisible(false);
    // An empty range makes the bar a busy indicator until a maximum is set.
    m_bar->setRange(0, 0);
    m_bar->setValue(0);

    m_details = addLabel(this, "TransferDetails", small);

    m_abort = new QPushButton(QStringLiteral("Abort"), this);
    m_abort->setObjectName(QStringLiteral("AbortButton"));
    m_abort->setAutoDefault(false);
    connect(m_abort, &QPushButton::clicked, this, &ProgressWin::AbortButton_Action);
    layoutControls();
}

void ProgressWin::layoutControls()
{
    // The labels change their text all the time: each gets room for one
    // line of its font, and the details line for the longest count text.
    const int taskHeight = qMax(kTaskHeight, m_task->fontMetrics().height());
    const int lineHeight = qMax(kLineHeight, m_message->fontMetrics().height());
    m_task->setGeometry(kMargin, kTaskTop, kLineWidth, taskHeight);
    m_message->setGeometry(kMargin, kTaskTop + taskHeight + 2, kLineWidth, lineHeight);
    // With the designed heights the message line ends at 48, so the bar starts at 54 and the Abort
    // row at 84.
    const int barTop = m_message->geometry().bottom() + 1 + 6;
    m_bar->setGeometry(kMargin, barTop, kLineWidth, kBarHeight);
    const int rowTop = barTop + kBarHeight + 14;
    m_abort->setGeometry(kSheetWidth - kMargin - kAbortWidth, rowTop, kAbortWidth, kAbortHeight);
    DesignFit::growToText(this);

    // Read after growToText(), which may have changed the button. It is a copy: the move below
    // does not alter it, so abort.left() stays the old place.
    const QRect abort = m_abort->geometry();
    const int detailsWidth = qMax(abort.left() - 10 - kMargin,
        m_details->fontMetrics().horizontalAdvance(QStringLiteral("8888.8MB of 8888.8MB")) + 2);
    // As designed, Abort starts at 163, which leaves the details 133. If the longest count needs
    // 150, wider is 20 + 150 + 10 - 163 = 17: Abort moves and the lines stretch by that much, and
    // the sheet becomes 270 wide.
    const int wider = qMax(0, kMargin + detailsWidth + 10 - abort.left());
    if (wider > 0) {
        m_abort->move(abort.left() + wider, abort.top());
        for (QWidget *line :
            {static_cast<QWidget *>(m_task), static_cast<QWidget *>(m_message), static_cast<QWidget *>(m_bar)})
            line->resize(line->width() + wider, line->height());
    }
    m_details->setGeometry(kMargin, abort.top() + (abort.height() - lineHeight) / 2 + 2, detailsWidth, lineHeight);
    setFixedSize(m_abort->geometry().right() + 1 + kMargin, abort.bottom() + 1 + 15);
}

void ProgressWin::Set(SessionWin *parent)
{
    m_parent = parent;
    showSheet();
}

void ProgressWin::showSheet()
{
    if (!isVisible())
        SheetPlacement::openSheet(this);
}

void ProgressWin::Update(const QString &task, const QString &message)
{
    m_task->setText(task);
    m_message->setText(message);
    showSheet();
}

void ProgressWin::Transfer(double done, double total, double)
{
    const TransferDisplay shown = TransferDisplay::Transfer(done, total);
    // The order matters: a QProgressBar resets itself when its value lies outside a new range, and
    // ignores a value outside the current one. So 0 goes first, then the maximum, then the value.
    m_bar->setValue(0);
    m_bar->setMaximum(shown.maximum);
    m_bar->setValue(shown.value);
    m_details->setText(shown.details);
    showSheet();
}

void ProgressWin::Hide()
{
    // hide() and not close(), which would delete the sheet; the clearing follows, so that it is
    // not seen.
    QDialog::hide();
    m_abort->setEnabled(true);
    m_task->clear();
    m_message->clear();
    m_details->clear();
    m_bar->setValue(0);
    m_bar->setMaximum(0);
}

void ProgressWin::AbortButton_Action()
{
    // Null before Set(), after the browser is gone and once the sheet is closed.
    if (m_parent)
        m_parent->AbortTransfer();
}

void ProgressWin::reject()
{
    AbortButton_Action();
}

void ProgressWin::closeEvent(QCloseEvent *event)
{
    // The window manager's close is Abort; the browser closes the sheet itself.
    if (event->spontaneous()) {
        event->ignore();
        AbortButton_Action();
        return;
    }
    // Not QDialog's own close, which would reject, that is Abort.
    event->accept();
    // The deletion is deferred; an Abort that arrives before it reaches nobody.
    m_parent = nullptr;
}
