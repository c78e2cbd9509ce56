/*
 * Makes a QLabel behave as a link by tying each mouse state to a look. The event handlers choose a
 * look, setLook stores it and applyLook turns it into a colour and an underline, so the colours
 * can be worked out again later from the stored state. Without a URL the mouse handlers leave the
 * event to QLabel. Opening and reporting go through two callbacks that can be replaced.
 */
#include "LinkText.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QMouseEvent>

#include "logic/LinkTextRules.h"

LinkText::LinkText(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    reportProblem = [this](const QString &message) {
        QMessageBox::warning(window(), QStringLiteral("Open Link"), message);
    };
}

void LinkText::open()
{
    // showEvent calls this at every show, so the flag keeps Open to a single emission per label.
    if (m_opened)
        return;
    m_opened = true;
    setLook(Look::Link, true);
    Q_EMIT Open();
}

void LinkText::showEvent(QShowEvent *event)
{
    open();
    QLabel::showEvent(event);
}

void LinkText::setSURL(const QString &url)
{
    msURL = url;
    if (holdsUrl())
        setLook(Look::Link, true);
    else
        setLook(Look::Plain, false);
}

QColor LinkText::textColour() const
{
    return palette().color(QPalette::WindowText);
}

void LinkText::setLook(Look look, bool underline)
{
    m_look = look;
    m_underline = underline;
    applyLook();
}

void LinkText::applyLook()
{
    // The parent's palette is the source because this label's own palette already holds the colour
    // written below.
    const QPalette system = parentWidget() ? parentWidget()->palette() : QPalette();
    const LinkTextRules::Colours c = LinkTextRules::colours(
        LinkTextRules::isDark(system.color(QPalette::Window)), system.color(QPalette::WindowText));
    QColor colour = c.plain;
    switch (m_look) {
    case Look::Link:
        colour = c.link;
        break;
    case Look::Hover:
        colour = c.hover;
        break;
    case Look::Pressed:
        colour = c.pressed;
        break;
    case Look::Plain:
        break;
    }
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
    QFont f = font();
    f.setUnderline(m_underline);
    setFont(f);
}

// PaletteChange is left unanswered: applyLook's own setPalette sends it, and answering would call
// applyLook from inside itself.
void LinkText::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A switch between light and dark palettes changes the link colours.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::ApplicationPaletteChange)
        applyLook();
}

void LinkText::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    if (!holdsUrl())
        return;
    setCursor(Qt::PointingHandCursor);
    setLook(Look::Hover, m_underline);
}

void LinkText::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    if (holdsUrl())
        setLook(Look::Link, m_underline);
}

void LinkText::mousePressEvent(QMouseEvent *event)
{
    if (!holdsUrl()) {
        QLabel::mousePressEvent(event);
        return;
    }
    setLook(Look::Pressed, m_underline);
    repaint();
    event->accept();
}

void LinkText::mouseReleaseEvent(QMouseEvent *event)
{
    if (!holdsUrl()) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    setLook(Look::Hover, m_underline);
    // Paints the hover colour before openLink, which may stay in a message box for a while.
    repaint();
    event->accept();
    const QPointF at = event->position();
    if (at.x() > 0 && at.x() < width() && at.y() > 0 && at.y() < height())
        openLink();
}

void LinkText::openLink()
{
    const QUrl url(msURL);
    if (!LinkTextRules::canOpen(url)) {
        if (reportProblem)
            reportProblem(QStringLiteral("The address \"%1\" cannot be opened: only web (http, https) and mail "
                                         "(mailto) addresses are opened.")
                              .arg(msURL));
        return;
    }
    // An empty openUrl counts as a failed opening, and an empty reportProblem keeps the failure
    // silent.
    if (!(openUrl && openUrl(url)) && reportProblem)
        reportProblem(QStringLiteral("No application could open the address \"%1\".").arg(msURL));
}
