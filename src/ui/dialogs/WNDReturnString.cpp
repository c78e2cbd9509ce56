/*
 * Runs a small modal prompt and hands back the text entered. instance() supplies the open prompt
 * or a new one, and ShowMe() fills it, waits in showModal() and reads `ok`, which the OK button
 * sets before closing. closeEvent() and ShowMe() share the job of deleting the prompt: m_inShowMe
 * tells closeEvent() to leave it alive while ShowMe() still needs the answer.
 */
#include "WNDReturnString.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "DialogParts.h"
#include "platform/gui/DesignFit.h"
#include "ui/controls/TextFieldUndo.h"
#include "ui/controls/cAppIcon.h"

namespace
{
QPointer<WNDReturnString> &openPrompt()
{
    static QPointer<WNDReturnString> prompt;
    return prompt;
}
} // namespace

WNDReturnString *WNDReturnString::instance(QWidget *parent)
{
    QPointer<WNDReturnString> &prompt = openPrompt();
    if (!prompt) {
        prompt = new WNDReturnString(parent);
        prompt->show();
    }
    return prompt;
}

WNDReturnString::WNDReturnString(QWidget *parent) : WindowMenuWindow(parent, WindowFrame::MovableModal)
{
    Layout();
    CreateControls();
}

WNDReturnString::~WNDReturnString() = default;

void WNDReturnString::Layout()
{
    setObjectName(QStringLiteral("WNDReturnString"));
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(359, 139);
    // Centred over the parent if there is one; it relies on the fixed size set just before.
    if (QWidget *owner = parentWidget())
        move(owner->geometry().center() - rect().center());
}

void WNDReturnString::CreateControls()
{
    QWidget *content = contentArea();
    // "^0" stands here until setTexts() puts in the real caption.
    m_caption = new QLabel(QStringLiteral("^0"), content);
    m_caption->setObjectName(QStringLiteral("lblCaption"));
    m_caption->setGeometry(96, 14, 243, 39);
    m_caption->setWordWrap(true);
    m_caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_caption->setFont(DialogParts::smallFont(this));
    setTabIndex(m_caption, 0);

    m_text = new TextFieldUndo(content);
    m_text->setObjectName(QStringLiteral("txtString"));
    m_text->setGeometry(96, 65, 243, 22);
    setTabIndex(m_text, 1);

    m_ok = new QPushButton(QStringLiteral("OK"), content);
    m_ok->setObjectName(QStringLiteral("PBOK"));
    m_ok->setGeometry(259, 99, 80, 20);
    m_ok->setDefault(true);
    setTabIndex(m_ok, 2);
    connect(m_ok, &QPushButton::clicked, this, &WNDReturnString::PBOK_Action);

    m_cancel = new QPushButton(QStringLiteral("Cancel"), content);
    m_cancel->setObjectName(QStringLiteral("PBCancel"));
    m_cancel->setGeometry(167, 99, 80, 20);
    m_cancel->setAutoDefault(false);
    setCancelButton(m_cancel);
    setTabIndex(m_cancel, 3);
    connect(m_cancel, &QPushButton::clicked, this, &WNDReturnString::PBCancel_Action);

    m_icon = new cAppIcon(content);
    m_icon->setObjectName(QStringLiteral("cAppIcon1"));
    m_icon->setGeometry(20, 14, 64, 64);
    m_icon->setFocusPolicy(Qt::NoFocus);
    setTabIndex(m_icon, 4);
}

void WNDReturnString::setTexts(const QString &title, const QString &caption, const QString &defaultText)
{
    setWindowTitle(title);
    m_caption->setText(caption);
    // A long explanation makes the prompt taller rather than lose words.
    DesignFit::fitWindow(this, contentArea());
    // Filled before selecting, since a selection cannot reach past the text: for "draft" it runs
    // from 0 over 5 characters.
    m_text->setText(defaultText);
    // The whole default is selected, so typing replaces it.
    m_text->setSelection(0, int(defaultText.size()));
    m_text->setFocus();
}

QString WNDReturnString::ShowMe(const QString &title, const QString &caption, const QString &defaultText)
{
    setTexts(title, caption, defaultText);
    // The prompt may be closed (and deleted later) inside the wait; the
    // answer is read before this call lets it go.
    QPointer<WNDReturnString> self(this);
    m_inShowMe = true;
    showModal();
    // A prompt destroyed during the wait has no members left to read, so this returns the same
    // empty text as Cancel.
    if (!self)
        return {};
    m_inShowMe = false;
    // Copied into a local, so the result does not depend on the prompt, which is deleted once
    // control is back in the event loop.
    const QString answer = ok;
    if (!isVisible())
        deleteLater();
    return answer;
}

void WNDReturnString::PBOK_Action()
{
    // Must come before close(), as ShowMe() reads `ok` once the wait ends.
    ok = m_text->text();
    close();
}

// Leaves `ok` untouched; in a new prompt it is empty, which is how Cancel reaches the caller.
void WNDReturnString::PBCancel_Action()
{
    close();
}

void WNDReturnString::closeEvent(QCloseEvent *event)
{
    WindowMenuWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Emptied at once, because the object outlives this event; the next instance() call then makes
    // a new prompt with an empty `ok`.
    if (openPrompt() == this)
        openPrompt() = nullptr;
    // ShowMe still reads the answer; it lets the prompt go afterwards.
    if (!m_inShowMe)
        deleteLater();
}
