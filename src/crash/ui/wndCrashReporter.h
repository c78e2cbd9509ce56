#pragma once

// The crash reporter: shows the report that would go out, asks for the
// user's name, address and what they were doing, and sends the report only
// when the user presses "Submit Report". "Dismiss" hides the window and sends
// nothing; a submission already on its way then finishes silently and closes
// the hidden window.
//
// The report is masked for secrets before it is shown, and the text shown on
// the "Crash Report" page is the very text that is sent.
//
// Dismiss is the window's cancel button, so the base presses it on Escape.

#include <memory>

#include "crash/CrashReportSubmission.h"
#include "platform/gui/WindowMenuWindow.h"

class CrashReportSocket;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace CrashReporting
{
struct Services;
}

class wndCrashReporter final : public WindowMenuWindow
{
    Q_OBJECT
public:
    explicit wndCrashReporter(CrashReporting::Services &services, QWidget *parent = nullptr);
    ~wndCrashReporter() override;

    // Shows the handler's report, masked, framed by the facts that go with it.
    void setReport(const QString &handlerReport, const CrashReportSubmission::ReportFacts &facts);
    // The report as shown and sent.
    QString reportText() const;
    // Adds the report of a further error that came while this one was open.
    void appendReport(const QString &handlerReport);

    bool dismissPressed = false;
    // A request is on its way.
    bool isSending() const;

    QLabel *cvsAppIcon() const { return m_cvsAppIcon; }
    CrashReportSocket *sktReport() const { return m_sktReport.get(); }
    QLabel *lblBigBoldInfo() const { return m_lblBigBoldInfo; }
    QLabel *lblSmallInfo() const { return m_lblSmallInfo; }
    QTabWidget *tabCrashReporter() const { return m_tabCrashReporter; }
    QLabel *lblSmallBoldInfo(int index) const;
    QLabel *lblSmallBlueInfo1() const { return m_lblSmallBlueInfo1; }
    QPlainTextEdit *txtCrashReport() const { return m_txtCrashReport; }
    QPlainTextEdit *txtActivity() const { return m_txtActivity; }
    QLineEdit *txtEMail() const { return m_txtEMail; }
    QLineEdit *txtName() const { return m_txtName; }
    QPushButton *btnQuit() const { return m_btnQuit; }
    QProgressBar *arwBusy() const { return m_arwBusy; }
    QPushButton *btnSubmitReport() const { return m_btnSubmitReport; }

    void btnSubmitReport_Action();
    void btnQuit_Action();
    void SendCrashReport(bool viaEmail);
    void sktReport_PageReceived(const QString &url, int status, const QByteArray &body);
    void sktReport_Error(int code, const QString &text);

    // Closes the window for good: the socket is closed and the modal run ends.
    void closeWindow();

protected:
    void Open() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void createDetailsPage(QWidget *page);
    void createReportPage(QWidget *page);
    void Event_Open();
    void Event_Close();
    void setSending(bool sending);

    CrashReporting::Services &m_services;
    std::unique_ptr<CrashReportSocket> m_sktReport;
    bool m_closing = false;
    QString m_report;

    QLabel *m_cvsAppIcon = nullptr;
    QLabel *m_lblBigBoldInfo = nullptr;
    QLabel *m_lblSmallInfo = nullptr;
    QTabWidget *m_tabCrashReporter = nullptr;
    QLabel *m_lblSmallBoldInfo[3] = {};
    QLabel *m_lblSmallBlueInfo1 = nullptr;
    QPlainTextEdit *m_txtCrashReport = nullptr;
    QPlainTextEdit *m_txtActivity = nullptr;
    QLineEdit *m_txtEMail = nullptr;
    QLineEdit *m_txtName = nullptr;
    QPushButton *m_btnQuit = nullptr;
    QProgressBar *m_arwBusy = nullptr;
    QPushButton *m_btnSubmitReport = nullptr;
};
