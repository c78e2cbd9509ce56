/*
 * Builds a fixed-size dialog with two tab pages and carries one crash report from display to
 * sending. The report lives in m_report, and both the read-only page and the outgoing request are
 * filled from it. Submitting starts a request on m_sktReport, whose outcome comes back through
 * sktReport_PageReceived or sktReport_Error; these close the window, or offer to open a mail link
 * instead. dismissPressed silences those two handlers, and m_closing lets closeEvent tell a close
 * asked for by closeWindow from any other.
 */
#include "wndCrashReporter.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include "CrashReporterMessages.h"
#include "CrashReporting.h"
#include "core/kZezerConstants.h"
#include "CrashWindowParts.h"
#include "crash/CrashReportSocket.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/gui/DesignFit.h"
#include "platform/http/HttpError.h"

namespace
{
// Page controls are designed in window coordinates; this is where a page's
// content starts in the window, below the tab bar.
constexpr int kPageLeft = 98;
constexpr int kPageTop = 118;

// Turns window coordinates into page coordinates by taking off the page's origin; the size stays
// as given. For example, onPage(108, 133, 318, 277) gives left 108 - 98 = 10 and top 133 - 118 =
// 15.
QRect onPage(int left, int top, int width, int height)
{
    return {left - kPageLeft, top - kPageTop, width, height};
}

// The page becomes the parent and so owns the field. The geometry must already be relative to the
// page, as onPage returns it.
QLineEdit *makeTextField(QWidget *page, const char *name, const QRect &geometry)
{
    auto *field = new QLineEdit(page);
    field->setObjectName(QLatin1String(name));
    field->setGeometry(geometry);
    return field;
}
} // namespace

// The services are kept by reference and used until the window closes, so they must outlive it.
// setReport and Open use controls made here, which is why everything is built in the constructor.
wndCrashReporter::wndCrashReporter(CrashReporting::Services &services, QWidget *parent)
    : WindowMenuWindow(parent, WindowFrame::MovableModal), m_services(services)
{
    Layout();
    CreateControls();
}

// Destruction need not pass through closeEvent, so the socket is closed here too, before the
// members go.
wndCrashReporter::~wndCrashReporter()
{
    if (m_sktReport)
        m_sktReport->CloseTQM();
}

void wndCrashReporter::Layout()
{
    setObjectName(QStringLiteral("wndCrashReporter"));
    setWindowTitle(kZezerConstants::Crash_Reporter());
    CrashWindowParts::setupFixedDialog(this, 458, 472);
}

void wndCrashReporter::CreateControls()
{
    QWidget *window = contentArea();
    m_cvsAppIcon = CrashWindowParts::makeAppIcon(window, 20, 14, 32);

    // The socket is held by a unique_ptr, while the controls below belong to their Qt parents.
    // Both signals are connected before any request can start, so no outcome is missed.
    m_sktReport = m_services.makeSocket();
    m_sktReport->setObjectName(QStringLiteral("sktReport"));
    connect(m_sktReport.get(), &CrashReportSocket::PageReceived, this, &wndCrashReporter::sktReport_PageReceived);
    connect(m_sktReport.get(), &CrashReportSocket::Error, this, &wndCrashReporter::sktReport_Error);

    m_lblBigBoldInfo = CrashWindowParts::makeLabel(
        window, kZezerConstants::This_application_has_enc(), QRect(96, 14, 342, 38), CrashWindowParts::boldFont(this));
    m_lblBigBoldInfo->setObjectName(QStringLiteral("lblBigBoldInfo"));
    m_lblSmallInfo = CrashWindowParts::makeLabel(
        window, kZezerConstants::Submitting_crash_reports(), QRect(96, 54, 342, 35), CrashWindowParts::smallFont(this));
    m_lblSmallInfo->setObjectName(QStringLiteral("lblSmallInfo"));

    m_tabCrashReporter = new QTabWidget(window);
    m_tabCrashReporter->setObjectName(QStringLiteral("tabCrashReporter"));
    m_tabCrashReporter->setGeometry(96, 92, 342, 328);
    // The pages start without a parent; addTab hands them to the tab widget, which then owns them.
    auto *details = new QWidget;
    auto *report = new QWidget;
    m_tabCrashReporter->addTab(details, QStringLiteral("Your Details"));
    m_tabCrashReporter->addTab(report, QStringLiteral("Crash Report"));
    createDetailsPage(details);
    createReportPage(report);
    m_tabCrashReporter->setCurrentIndex(0);

    // The cancel button: Escape presses it. There is no default button.
    m_btnQuit = new QPushButton(kZezerConstants::Dismiss(), window);
    m_btnQuit->setObjectName(QStringLiteral("btnQuit"));
    m_btnQuit->setGeometry(96, 432, 84, 20);
    m_btnQuit->setAutoDefault(false);
    setCancelButton(m_btnQuit);
    connect(m_btnQuit, &QPushButton::clicked, this, &wndCrashReporter::btnQuit_Action);

    m_arwBusy = new QProgressBar(window);
    m_arwBusy->setObjectName(QStringLiteral("arwBusy"));
    m_arwBusy->setGeometry(291, 435, 16, 16);
    // An equal minimum and maximum of 0 makes QProgressBar show a moving busy sign instead of a
    // percentage.
    m_arwBusy->setRange(0, 0);
    m_arwBusy->setTextVisible(false);
    m_arwBusy->setVisible(false);

    m_btnSubmitReport = new QPushButton(kZezerConstants::Submit_Report(), window);
    m_btnSubmitReport->setObjectName(QStringLiteral("btnSubmitReport"));
    m_btnSubmitReport->setGeometry(315, 432, 123, 20);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field
    // could then send the report.
    m_btnSubmitReport->setAutoDefault(false);
    connect(m_btnSubmitReport, &QPushButton::clicked, this, &wndCrashReporter::btnSubmitReport_Action);

    setTabOrder(m_tabCrashReporter, m_btnQuit);
    setTabOrder(m_btnQuit, m_btnSubmitReport);
}

void wndCrashReporter::createDetailsPage(QWidget *page)
{
    const QFont labelFont = [this] {
        QFont font = CrashWindowParts::smallFont(this);
        font.setBold(true);
        return font;
    }();
    const QString labels[3] = {
        kZezerConstants::Name_2(),
        kZezerConstants::E_Mail_Address(),
        kZezerConstants::What_were_you_doing_when(),
    };
    // Each caption sits 17 pixels above its field: 133 leads to the name at 150, 176 to the
    // address at 193, and 219 to the activity text at 236. With a height of 13 that leaves a gap
    // of 4, so moving a field means moving its caption too.
    const int labelTops[3] = {133, 176, 219};
    for (int i = 0; i < 3; ++i) {
        m_lblSmallBoldInfo[i] =
            CrashWindowParts::makeLabel(page, labels[i], onPage(108, labelTops[i], 318, 13), labelFont);
        m_lblSmallBoldInfo[i]->setObjectName(QStringLiteral("lblSmallBoldInfo%1").arg(i));
        // The caption is one line high; a wrapped second line would be cut off.
        m_lblSmallBoldInfo[i]->setWordWrap(false);
    }

    m_lblSmallBlueInfo1 = CrashWindowParts::makeLabel(
        page, kZezerConstants::Without_your_name_e_mai(), onPage(108, 371, 318, 49), CrashWindowParts::smallFont(this));
    m_lblSmallBlueInfo1->setObjectName(QStringLiteral("lblSmallBlueInfo1"));
    // A link-like blue from the palette, readable on light and dark backgrounds.
    QPalette notePalette = m_lblSmallBlueInfo1->palette();
    notePalette.setColor(QPalette::WindowText, DesignFit::readableLinkColour(notePalette));
    m_lblSmallBlueInfo1->setPalette(notePalette);

    m_txtActivity = new QPlainTextEdit(page);
    m_txtActivity->setObjectName(QStringLiteral("txtActivity"));
    m_txtActivity->setGeometry(onPage(108, 236, 318, 123));
    // Tab moves on to the next control instead of putting a tab character into the text.
    m_txtActivity->setTabChangesFocus(true);
    m_txtActivity->setLineWrapMode(QPlainTextEdit::NoWrap);

    m_txtName = makeTextField(page, "txtName", onPage(108, 150, 318, 22));
    m_txtEMail = makeTextField(page, "txtEMail", onPage(108, 193, 318, 22));

    // The activity field is created before the other two, so the default order would start with
    // it. These calls make Tab go from name to address to activity.
    setTabOrder(m_txtName, m_txtEMail);
    setTabOrder(m_txtEMail, m_txtActivity);
}

void wndCrashReporter::createReportPage(QWidget *page)
{
    m_txtCrashReport = new QPlainTextEdit(page);
    m_txtCrashReport->setObjectName(QStringLiteral("txtCrashReport"));
    m_txtCrashReport->setGeometry(onPage(108, 133, 318, 277));
    // Read-only, but it can still be selected, copied and scrolled.
    m_txtCrashReport->setReadOnly(true);
    // This must follow setReadOnly, which resets the interaction flags and would drop selection by
    // keyboard.
    m_txtCrashReport->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The editor keeps its default wrapping at the widget's width, so long lines stay reachable
    // without a horizontal bar.
    m_txtCrashReport->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_txtCrashReport->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtCrashReport->setTabChangesFocus(true);
}

// Accepts 0 to 2, in the order name, address, activity; any other index gives a null pointer.
QLabel *wndCrashReporter::lblSmallBoldInfo(int index) const
{
    if (index < 0 || index > 2)
        return nullptr;
    return m_lblSmallBoldInfo[index];
}

// Replaces any earlier report. The handler's text is masked before it is framed, and m_report is
// set before the page, so the two stay equal.
void wndCrashReporter::setReport(const QString &handlerReport, const CrashReportSubmission::ReportFacts &facts)
{
    m_report = CrashReportSubmission::reportText(facts, RuntimeExceptionPlus::maskSecrets(handlerReport));
    m_txtCrashReport->setPlainText(m_report);
}

// Adds to m_report and shows the whole text again. A request already started keeps the text it was
// built with, so an error added during sending is not part of it.
void wndCrashReporter::appendReport(const QString &handlerReport)
{
    m_report += QStringLiteral("\n\nA further error while this report was open:\n\n") +
        RuntimeExceptionPlus::maskSecrets(handlerReport);
    m_txtCrashReport->setPlainText(m_report);
}

QString wndCrashReporter::reportText() const
{
    return m_report;
}

bool wndCrashReporter::isSending() const
{
    return m_sktReport && m_sktReport->isBusy();
}

void wndCrashReporter::Open()
{
    // The base evens out the controls on the window itself; those on the tab
    // pages get the same once-only adjustment here.
    for (int i = 0; i < m_tabCrashReporter->count(); ++i) {
        // Only direct children are taken, because the text editors have inner widgets of their
        // own, such as viewports and scroll bars, that must not be adjusted separately.
        const QList<QWidget *> pageControls =
            m_tabCrashReporter->widget(i)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *control : pageControls)
            ProcessControl(control);
    }
    Event_Open();
}

// Fills in the name and address stored by an earlier submission, or empty text when there are
// none. Anything typed in these fields before Open is overwritten.
void wndCrashReporter::Event_Open()
{
    const QString email = m_services.stringValue(CrashReportSubmission::kEmailKey, QString());
    const QString name = m_services.stringValue(CrashReportSubmission::kNameKey, QString());
    m_txtName->setText(name);
    m_txtEMail->setText(email);
}

void wndCrashReporter::Event_Close()
{
    m_sktReport->CloseTQM();
}

void wndCrashReporter::closeWindow()
{
    // Must be set before close(), or closeEvent would ignore the event and treat it as Dismiss.
    m_closing = true;
    close();
}

void wndCrashReporter::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        Event_Close();
        WindowMenuWindow::closeEvent(event);
        return;
    }
    // Closed by the window manager: the same as Dismiss.
    event->ignore();
    btnQuit_Action();
}

// Submit is disabled while the busy sign shows, so a second request cannot be started over the
// first. Dismiss stays enabled.
void wndCrashReporter::setSending(bool sending)
{
    m_arwBusy->setVisible(sending);
    m_btnSubmitReport->setEnabled(!sending);
}

void wndCrashReporter::btnSubmitReport_Action()
{
    // Without an address the user must confirm first; declining leaves everything as it was.
    // Confirming sends without storing anything, so the name and address saved earlier are kept.
    if (m_txtEMail->text().isEmpty()) {
        if (!m_services.ask(CrashReporterMessages::noEmailQuestion(), CrashReporting::Question::Stop))
            return;
    } else {
        m_services.setStringValue(CrashReportSubmission::kEmailKey, m_txtEMail->text());
        m_services.setStringValue(CrashReportSubmission::kNameKey, m_txtName->text());
    }
    // The order matters: SendCrashReport can fail at once and call sktReport_Error, which ends the
    // sending state. Set afterwards, the busy sign would stay on with no request running.
    setSending(true);
    SendCrashReport(false);
}

void wndCrashReporter::btnQuit_Action()
{
    // Set first, because the two outcome handlers read it to decide whether they may still show a
    // message.
    dismissPressed = true;
    // Nothing is sent on Dismiss. A submission on its way may still finish;
    // it closes the hidden window when its outcome arrives.
    if (isSending())
        hide();
    else
        closeWindow();
}

void wndCrashReporter::SendCrashReport(bool viaEmail)
{
    using namespace CrashReportSubmission;
    // The mail route is the fallback offered after a failed, refused or unconfirmed submission. It
    // opens a link holding the version, the activity text and the report, but not the name and
    // address fields, and starts no request.
    if (viaEmail && !dismissPressed) {
        const QString support = m_services.stringValue(kSupportAddressKey, kDefaultSupportAddress);
        m_services.openUrl(mailLink(support, shortVersion(), m_txtActivity->toPlainText(), m_report));
        return;
    }
    RequestFields fields;
    fields.appVersion = shortVersion();
    fields.systemVersion = systemVersion();
    fields.name = m_txtName->text();
    fields.email = m_txtEMail->text();
    fields.message = m_txtActivity->toPlainText();
    fields.report = m_report;
    const QString receiver = m_services.stringValue(kReceiverKey, kDefaultReceiver);
    const QUrl url = requestUrl(receiver, fields);
    // The receiver comes from a setting, so the URL can be unusable. The socket is not touched
    // then, and the error handler is called directly.
    if (!url.isValid()) {
        // Reported like a request that could not be made, with the mail offer.
        sktReport_Error(Http::socketErrorCode(Http::Error::InvalidUrl),
            QStringLiteral("The crash report receiver \"%1\" is not an https address.").arg(receiver));
        return;
    }
    m_sktReport->Get(url);
}

void wndCrashReporter::sktReport_PageReceived(const QString &, int status, const QByteArray &body)
{
    using namespace CrashReportSubmission;
    using namespace CrashReporterMessages;
    if (dismissPressed) {
        closeWindow();
        return;
    }
    // Ended before any question is shown, so the busy sign does not run behind an open message.
    setSending(false);
    switch (judgeAnswer(status, body)) {
    // A refusal and an unclear answer both leave the window open after the question, so the user
    // can copy the report or submit again; only an accepted report closes it.
    case Verdict::Refused:
        if (m_services.ask(refusedQuestion(status, m_services.statusText(status)), CrashReporting::Question::Question))
            SendCrashReport(true);
        break;
    case Verdict::Accepted:
        m_services.tell(acceptedMessage());
        closeWindow();
        break;
    case Verdict::Unconfirmed:
        if (m_services.ask(unconfirmedQuestion(body), CrashReporting::Question::Question))
            SendCrashReport(true);
        break;
    }
}

void wndCrashReporter::sktReport_Error(int code, const QString &text)
{
    if (dismissPressed) {
        closeWindow();
        return;
    }
    // The question comes before the sending state ends, so Submit stays disabled until the user
    // has answered.
    if (m_services.ask(CrashReporterMessages::sendFailedQuestion(code, text), CrashReporting::Question::Question))
        SendCrashReport(true);
    setSending(false);
}
