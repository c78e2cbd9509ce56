/*
 * Runs the two windows that follow an unhandled exception and connects them to the rest of the
 * program. showCrashWindows fills the reporter with the report and the collected facts, waits
 * until it is dismissed, then shows the quit question and acts on the answer. Both steps use the
 * one shared Services object. The reporter is also remembered in a QPointer, through which
 * addToOpenReport finds it and which turns null when the window is deleted. All of this handles
 * widgets and so belongs on the GUI thread.
 */
#include "CrashReporting.h"

#include <unistd.h>

#include <QApplication>
#include <QDesktopServices>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>

#include "core/FileCommands.h"
#include "core/Preferences.h"
#include "crash/CrashReportSocket.h"
#include "crash/CrashReportSubmission.h"
#include "crash/HttpCrashReportSocket.h"
#include "platform/RuntimeExceptionPlus.h"
#include "wndCrashQuit.h"
#include "wndCrashReporter.h"

namespace
{
// The exit code of a forced quit: the program did not end normally.
constexpr int kForceQuitExitCode = 1;

bool askYesNo(const QString &text, CrashReporting::Question kind)
{
    // The active modal window becomes the parent, so the box opens above the crash window; without
    // one the parent is null and the box stands alone.
    QMessageBox box(kind == CrashReporting::Question::Stop ? QMessageBox::Critical : QMessageBox::Question,
        QStringLiteral("Velmora"), text, QMessageBox::Yes | QMessageBox::No, QApplication::activeModalWidget());
    // The text may quote a server's answer: never read it as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void showMessage(const QString &text)
{
    QMessageBox box(
        QMessageBox::NoIcon, QStringLiteral("Velmora"), text, QMessageBox::Ok, QApplication::activeModalWidget());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool openMailLink(const QUrl &url)
{
    // Other schemes are turned away because openUrl would pass them to whichever program the
    // desktop has registered for them.
    if (url.scheme() != QLatin1String("mailto"))
        return false;
    return QDesktopServices::openUrl(url);
}

int windowCount()
{
    int count = 0;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (const QWidget *widget : widgets) {
        const Qt::WindowType type = widget->windowType();
        // Hidden windows count as well, since topLevelWidgets lists them too; popups such as
        // menus, tooltips and the desktop are left out.
        if (type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop)
            ++count;
    }
    return count;
}

// The reporter on screen, for an error that comes while it is up.
QPointer<wndCrashReporter> &openReporter()
{
    static QPointer<wndCrashReporter> reporter;
    return reporter;
}

CrashReportSubmission::ReportFacts collectFacts(const CrashReporting::Services &services)
{
    CrashReportSubmission::ReportFacts facts;
    facts.buildDate = QLocale().toString(services.buildDate(), QLocale::LongFormat);
    facts.memoryUsed = CrashReportSubmission::memoryInUse();
    facts.memoryUsedText = services.formatFileSize(double(CrashReportSubmission::memoryInUse()));
    facts.windowCount = windowCount();
    return facts;
}
} // namespace

namespace CrashReporting
{
Services defaultServices()
{
    Services s;
    s.stringValue = Preferences::StringValue;
    s.setStringValue = Preferences::SetStringValue;
    s.openUrl = openMailLink;
    s.ask = askYesNo;
    s.tell = showMessage;
    s.makeSocket = [] { return std::make_unique<HttpCrashReportSocket>(); };
    s.statusText = [](int status) { return QString::number(status); };
    s.formatFileSize = FileCommands::FormatFileSize;
    // _exit skips static destructors and atexit handlers, which could fail or hang in a program
    // whose state is already damaged.
    s.forceQuit = [] { ::_exit(kForceQuitExitCode); };
    // The application puts in its own build date at start-up.
    s.buildDate = CrashReportSubmission::buildDate;
    return s;
}

Services &services()
{
    // Built at the first call and returned by reference, so a member replaced by the caller stays
    // replaced for later calls.
    static Services instance = defaultServices();
    return instance;
}

bool showCrashWindows(const QString &report)
{
    Services &s = services();
    QPointer<wndCrashReporter> reporter = new wndCrashReporter(s);
    openReporter() = reporter;
    reporter->setReport(report, collectFacts(s));
    reporter->showModal();
    // The window may be deleted while showModal runs its event loop; the QPointer is then null and
    // there is nothing left to free.
    if (reporter) {
        if (reporter->isSending()) {
            // Dismissed while sending: the hidden window lives until the outcome closes it.
            reporter->setAttribute(Qt::WA_DeleteOnClose);
        } else {
            delete reporter.data();
        }
    }

    wndCrashQuit quit;
    quit.showModal();
    // iChoice starts at 0, so a window that closes without a button press keeps the program open.
    if (quit.iChoice == 1) {
        s.forceQuit();
        // Reached only when a replacement for forceQuit returns; the default one ends the process.
        return false;
    }
    return true;
}
void addToOpenReport(const QString &report)
{
    // The pointer is null before the first report and after the window's deletion. The visibility
    // test also rules out a reporter that is hidden while its report is being sent.
    if (wndCrashReporter *reporter = openReporter(); reporter && reporter->isVisible()) {
        reporter->appendReport(report);
        return;
    }
    RuntimeExceptionPlus::DebugLog(QStringLiteral("A further error while the crash windows were up: ") + report);
}
} // namespace CrashReporting
