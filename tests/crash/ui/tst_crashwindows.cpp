#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "FitCheck.h"
#include "HttpFixture.h"
#include "TestSupport.h"
#include "app/GlobalMethods.h"
#include "app/Startup.h"
#include "app/VelmoraApplication.h"
#include "crash/CrashReportSubmission.h"
#include "crash/HttpCrashReportSocket.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/UnhandledException.h"
#include "crash/ui/CrashReporterMessages.h"
#include "crash/ui/CrashReporting.h"
#include "crash/ui/wndCrashQuit.h"
#include "crash/ui/wndCrashReporter.h"
#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/WindowMenuItem.h"

using namespace CrashReportSubmission;
using namespace CrashReporterMessages;
using TestSupport::queryValue;
using TestSupport::waitFor;

namespace
{
// Runs action once on the first visible top-level window of type T, from the
// event loop (which may be a modal one).
template<typename T>
void whenShown(std::function<void(T *)> action)
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        const QWidgetList widgets = QApplication::topLevelWidgets();
        for (QWidget *widget : widgets) {
            if (auto *window = qobject_cast<T *>(widget); window && window->isVisible()) {
                poll->stop();
                poll->deleteLater();
                action(window);
                return;
            }
        }
    });
    poll->start(10);
}

// Runs action once, from the event loop, as soon as ready() holds.
void whenTrue(std::function<bool()> ready, std::function<void()> action)
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, ready, action] {
        if (!ready())
            return;
        poll->stop();
        poll->deleteLater();
        action();
    });
    poll->start(10);
}

// The windows listed in the Window menu of the installed menu bar.
QStringList windowMenuEntries()
{
    QStringList titles;
    if (MenuItem *menu = MenuDispatcher::findItem(QStringLiteral("WindowMenu"))) {
        for (MenuItem *item : menu->children()) {
            if (auto *entry = qobject_cast<WindowMenuItem *>(item))
                titles.append(entry->text());
        }
    }
    return titles;
}

// The report area shows CR LF as one line break.
QString lineBreaksAsShown(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// A font in which the crash windows' designed geometry fits its text.
constexpr qreal kDesignPointSize = 7;

ReportFacts sampleFacts()
{
    ReportFacts facts;
    facts.buildDate = QStringLiteral("17 December 2026");
    facts.memoryUsed = 2048;
    facts.memoryUsedText = QStringLiteral("2 K");
    facts.windowCount = 2;
    return facts;
}

const QString kHandlerReport = QStringLiteral(
    "Error Type: IOException\n\r\nSiteURLS.AddURLToCheck\n-------\n\nError Message: login with password=hunter2 "
    "failed\n\nError Number: 5\n\n-------\nDebug Log\n\n> PASS hunter2\r\nftp://bob:hunter2@ftp.example.com/");

class CrashWindows : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_certs = HttpFixture::makeCertificates(s_dir->path());
        ASSERT_TRUE(s_certs.ok) << s_certs.error.toStdString();
    }

    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_server.listenTls(s_certs.certificateFile, s_certs.keyFile));
        m_saved = CrashReporting::services();
        CrashReporting::Services &s = CrashReporting::services();
        s.stringValue = [this](const QString &key, const QString &defaultValue) {
            if (key == kReceiverKey && !m_settings.contains(key))
                return m_server.url(QStringLiteral("/crash/"));
            return m_settings.value(key, defaultValue);
        };
        s.setStringValue = [this](const QString &key, const QString &value) { m_settings.insert(key, value); };
        s.openUrl = [this](const QUrl &url) {
            m_opened.append(url);
            return true;
        };
        s.ask = [this](const QString &text, CrashReporting::Question) {
            m_questions.append(text);
            return m_answer;
        };
        s.tell = [this](const QString &text) { m_messages.append(text); };
        s.makeSocket = [this] {
            return std::make_unique<HttpCrashReportSocket>(m_trustFixture ? s_certs.caFile : QString());
        };
        s.statusText = [](int status) {
            return status == 404 ? QStringLiteral("The requested URL could not be found.") : QString::number(status);
        };
        s.forceQuit = [this] { ++m_forceQuits; };
    }

    void TearDown() override { CrashReporting::services() = m_saved; }

    void answerWith(const HttpFixture::Reply &reply)
    {
        m_server.setHandler([reply](const HttpFixture::Received &) { return reply; });
    }

    // A reporter on screen (not modal), the way the handler fills it.
    std::unique_ptr<wndCrashReporter> openReporter()
    {
        auto window = std::make_unique<wndCrashReporter>(CrashReporting::services());
        window->setReport(kHandlerReport, sampleFacts());
        window->show();
        return window;
    }

    static void fillIn(wndCrashReporter &w, const QString &name, const QString &email, const QString &activity)
    {
        w.txtName()->setText(name);
        w.txtEMail()->setText(email);
        w.txtActivity()->setPlainText(activity);
    }

    static inline QTemporaryDir *s_dir = nullptr;
    static inline HttpFixture::Certificates s_certs;

    HttpFixture::Server m_server;
    CrashReporting::Services m_saved;
    QHash<QString, QString> m_settings;
    QList<QUrl> m_opened;
    QStringList m_questions;
    QStringList m_messages;
    bool m_answer = true;
    bool m_trustFixture = true;
    int m_forceQuits = 0;
};
} // namespace

TEST_F(CrashWindows, EveryTextFitsAtTheUsualAndALargerFont)
{
    EXPECT_EQ(FitCheck::problemsAtEveryScale([] {
        auto *w = new wndCrashReporter(CrashReporting::services());
        w->setReport(kHandlerReport, sampleFacts());
        return w;
    }),
        QStringList());
    EXPECT_EQ(FitCheck::problemsAtEveryScale([] { return new wndCrashQuit; }), QStringList());
}

TEST_F(CrashWindows, ReporterOpensWithTheRememberedDetailsAndTheMaskedReport)
{
    for (const bool stored : {false, true}) {
        m_settings.clear();
        if (stored) {
            m_settings.insert(kNameKey, QStringLiteral("Ann"));
            m_settings.insert(kEmailKey, QStringLiteral("ann@example.com"));
        }
        // A font small enough for the design, which then holds exactly.
        FitCheck::ScopedFont designFont(kDesignPointSize);
        wndCrashReporter w(CrashReporting::services());
        w.setReport(kHandlerReport, sampleFacts());
        EXPECT_FALSE(w.isVisible());
        w.show();
        EXPECT_EQ(w.txtName()->text(), stored ? QStringLiteral("Ann") : QString());
        EXPECT_EQ(w.txtEMail()->text(), stored ? QStringLiteral("ann@example.com") : QString());
        EXPECT_TRUE(w.txtActivity()->toPlainText().isEmpty());
        EXPECT_EQ(w.tabCrashReporter()->currentIndex(), 0);
        EXPECT_FALSE(w.arwBusy()->isVisible());
        EXPECT_TRUE(w.btnSubmitReport()->isEnabled());
        EXPECT_EQ(w.size(), QSize(458, 472));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Crash Reporter"));
        EXPECT_EQ(w.lblSmallBoldInfo(2)->text(), QStringLiteral("What were you doing when this error occurred?"));
        EXPECT_EQ(w.lblSmallBoldInfo(3), nullptr);
        EXPECT_TRUE(w.txtCrashReport()->isReadOnly());
    }

    wndCrashReporter w(CrashReporting::services());
    w.setReport(kHandlerReport, sampleFacts());
    const QString shown = w.txtCrashReport()->toPlainText();
    EXPECT_EQ(shown, lineBreaksAsShown(w.reportText()));
    EXPECT_FALSE(shown.contains(QStringLiteral("hunter2"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("password=****")));
    EXPECT_TRUE(shown.contains(QStringLiteral("> PASS ****")));
    EXPECT_TRUE(shown.contains(QStringLiteral("ftp://bob:****@ftp.example.com/")));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Build Date: 17 December 2026\n\nError Type: IOException\n")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\n\nMemory Used: 2048\nMemory Used: 2 K\nWindow Count: 2\n")));
}

TEST_F(CrashWindows, OpeningEvensOutTheDesignedControls)
{
    // Designed positions and sizes become these once the windows have opened;
    // page controls count from the page's corner at window position 98, 118.
    const auto page = [](int left, int top, int width, int height) {
        return QRect(left - 98, top - 118, width, height);
    };
    FitCheck::ScopedFont designFont(kDesignPointSize);
    wndCrashReporter reporter(CrashReporting::services());
    wndCrashQuit quit;
    const struct {
        QWidget *window;
        const char *control;
        QRect opened;
    } cases[] = {
        {&reporter, "txtName", page(108, 151, 318, 20)},
        {&reporter, "txtEMail", page(108, 194, 318, 20)},
        {&reporter, "txtActivity", page(108, 237, 318, 121)},
        {&reporter, "txtCrashReport", page(108, 134, 318, 275)},
        {&reporter, "btnQuit", QRect(96, 430, 84, 23)},
        {&reporter, "btnSubmitReport", QRect(315, 430, 123, 23)},
        {&reporter, "tabCrashReporter", QRect(96, 92, 342, 328)},
        {&quit, "btnKeepOpen", QRect(241, 98, 101, 23)},
        {&quit, "btnForceQuit", QRect(354, 98, 101, 23)},
    };
    reporter.show();
    quit.show();
    for (const auto &c : cases) {
        auto *control = c.window->findChild<QWidget *>(QLatin1String(c.control));
        ASSERT_NE(control, nullptr) << c.control;
        EXPECT_EQ(control->geometry(), c.opened) << c.control;
    }
    // Opening again adjusts nothing twice.
    reporter.hide();
    reporter.show();
    EXPECT_EQ(reporter.txtName()->geometry(), page(108, 151, 318, 20));
    EXPECT_EQ(reporter.btnQuit()->geometry(), QRect(96, 430, 84, 23));
}

TEST_F(CrashWindows, SubmitSendsTheShownReportAndClosesWhenAccepted)
{
    answerWith(HttpFixture::Reply::text("<p>report stored: success</p>"));
    auto w = openReporter();
    fillIn(*w, QStringLiteral("Ann & Bob"), QStringLiteral("ann@example.com"), QStringLiteral("Scanning\n100% done?"));

    QTest::mouseClick(w->btnSubmitReport(), Qt::LeftButton);
    EXPECT_TRUE(w->arwBusy()->isVisible());
    EXPECT_FALSE(w->btnSubmitReport()->isEnabled());
    EXPECT_TRUE(w->btnQuit()->isEnabled());
    // The details are remembered before the request goes out.
    EXPECT_EQ(m_settings.value(kEmailKey), QStringLiteral("ann@example.com"));
    EXPECT_EQ(m_settings.value(kNameKey), QStringLiteral("Ann & Bob"));

    ASSERT_TRUE(waitFor([&] { return !w->isVisible(); }));
    EXPECT_EQ(m_messages, QStringList {acceptedMessage()});
    EXPECT_TRUE(m_questions.isEmpty());
    ASSERT_EQ(m_server.requests().size(), 1);
    const HttpFixture::Received &request = m_server.requests().first();
    EXPECT_EQ(request.method, QByteArray("GET"));
    EXPECT_TRUE(request.target.startsWith("/crash/autocrashreporter.php?method=get&appname=Velmora&appversion="))
        << request.target.constData();
    EXPECT_EQ(queryValue(request.target, QStringLiteral("name")), QStringLiteral("Ann & Bob"));
    EXPECT_EQ(queryValue(request.target, QStringLiteral("email")), QStringLiteral("ann@example.com"));
    EXPECT_EQ(queryValue(request.target, QStringLiteral("message")), QStringLiteral("Scanning\n100% done?"));
    EXPECT_EQ(queryValue(request.target, QStringLiteral("sysversion")), systemVersion());
    // The text sent is the text shown, secrets masked.
    EXPECT_EQ(queryValue(request.target, QStringLiteral("crashlog")), w->reportText());
    EXPECT_EQ(lineBreaksAsShown(w->reportText()), w->txtCrashReport()->toPlainText());
    EXPECT_FALSE(request.target.contains("hunter2"));
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(CrashWindows, WithoutAnAddressTheUserIsAskedFirst)
{
    answerWith(HttpFixture::Reply::text("success"));
    for (const bool yes : {false, true}) {
        m_server.clearRequests();
        m_questions.clear();
        m_answer = yes;
        auto w = openReporter();
        fillIn(*w, QStringLiteral("Ann"), QString(), QString());
        QTest::mouseClick(w->btnSubmitReport(), Qt::LeftButton);
        ASSERT_EQ(m_questions.size(), 1);
        EXPECT_EQ(m_questions.first(), noEmailQuestion());
        // An empty address stores neither key.
        EXPECT_TRUE(m_settings.isEmpty());
        if (!yes) {
            EXPECT_FALSE(w->isSending());
            EXPECT_FALSE(w->arwBusy()->isVisible());
            EXPECT_TRUE(w->btnSubmitReport()->isEnabled());
            EXPECT_TRUE(w->isVisible());
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return !w->isVisible(); }));
        ASSERT_EQ(m_server.requests().size(), 1);
        const QByteArray target = m_server.requests().first().target;
        EXPECT_TRUE(target.contains("&name=Ann&email=&message=&crashlog=")) << target.constData();
    }
}

TEST_F(CrashWindows, AFailedSendSaysSoAndOffersTheMailClient)
{
    struct Case {
        const char *what;
        HttpFixture::Reply reply;
        bool trustFixture;
        std::function<void(const QString &question)> check;
    };
    HttpFixture::Reply notFound = HttpFixture::Reply::text("success");
    notFound.status = 404;
    const Case cases[] = {
        {"status other than 200", notFound, true,
            [](const QString &q) {
                EXPECT_EQ(q, refusedQuestion(404, QStringLiteral("The requested URL could not be found.")));
            }},
        {"answer without success", HttpFixture::Reply::text("queue full"), true,
            [](const QString &q) { EXPECT_EQ(q, unconfirmedQuestion("queue full")); }},
        {"untrusted certificate", HttpFixture::Reply::text("success"), false,
            [](const QString &q) {
                EXPECT_TRUE(q.startsWith(QStringLiteral("Report failed to be submitted!\n\nError Code: 101\n")))
                    << q.toStdString();
                EXPECT_TRUE(q.endsWith(QStringLiteral("Would you like to submit through your email client?")));
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_questions.clear();
        m_opened.clear();
        m_trustFixture = c.trustFixture;
        answerWith(c.reply);
        m_answer = true;
        auto w = openReporter();
        fillIn(*w, QStringLiteral("Ann"), QStringLiteral("ann@example.com"), QStringLiteral("a & b\n50%"));
        QTest::mouseClick(w->btnSubmitReport(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !m_questions.isEmpty(); }));
        ASSERT_EQ(m_questions.size(), 1);
        c.check(m_questions.first());

        // The mail link carries the same report; the window stays for another try.
        ASSERT_EQ(m_opened.size(), 1);
        EXPECT_EQ(m_opened.first().scheme(), QStringLiteral("mailto"));
        EXPECT_EQ(m_opened.first().path(), kDefaultSupportAddress);
        EXPECT_EQ(queryValue(m_opened.first(), QStringLiteral("body")),
            QStringLiteral("message:a & b\n50%\n\nreport: ") + w->reportText());
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->arwBusy()->isVisible());
        EXPECT_TRUE(w->btnSubmitReport()->isEnabled());
        EXPECT_EQ(m_settings.value(kEmailKey), QStringLiteral("ann@example.com"));
        EXPECT_TRUE(m_messages.isEmpty());
    }
}

TEST_F(CrashWindows, AReceiverThatIsNotHttpsIsRefusedWithoutARequest)
{
    m_settings.insert(
        kReceiverKey, m_server.url(QStringLiteral("/")).replace(QStringLiteral("https:"), QStringLiteral("http:")));
    m_answer = false;
    auto w = openReporter();
    fillIn(*w, QString(), QStringLiteral("ann@example.com"), QString());
    QTest::mouseClick(w->btnSubmitReport(), Qt::LeftButton);
    ASSERT_EQ(m_questions.size(), 1);
    EXPECT_TRUE(m_questions.first().startsWith(QStringLiteral("Report failed to be submitted!\n\nError Code: 107\n")));
    EXPECT_TRUE(w->btnSubmitReport()->isEnabled());
    EXPECT_FALSE(w->isSending());
}

TEST_F(CrashWindows, DismissSendsNothing)
{
    answerWith(HttpFixture::Reply::text("success"));
    auto w = openReporter();
    fillIn(*w, QStringLiteral("Ann"), QStringLiteral("ann@example.com"), QStringLiteral("x"));
    // Return presses no button (there is no default one); Escape presses Dismiss,
    // also from inside a field.
    QTest::keyClick(w->txtName(), Qt::Key_Return);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->dismissPressed);
    QTest::keyClick(w->txtName(), Qt::Key_Escape);
    EXPECT_TRUE(w->dismissPressed);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->isSending());
    EXPECT_TRUE(m_questions.isEmpty());
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_TRUE(m_settings.isEmpty());
}

TEST_F(CrashWindows, DismissDuringASubmissionLetsItFinishSilently)
{
    for (const int status : {200, 500}) {
        HttpFixture::Reply slow = HttpFixture::Reply::text("success");
        slow.status = status;
        slow.delayMs = 200;
        answerWith(slow);
        m_server.clearRequests();
        auto w = openReporter();
        fillIn(*w, QStringLiteral("Ann"), QStringLiteral("ann@example.com"), QString());
        QTest::mouseClick(w->btnSubmitReport(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return m_server.requests().size() == 1; }));
        QTest::mouseClick(w->btnQuit(), Qt::LeftButton);
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(w->isSending());
        ASSERT_TRUE(waitFor([&] { return !w->isSending(); }));
        EXPECT_TRUE(m_questions.isEmpty());
        EXPECT_TRUE(m_messages.isEmpty());
        EXPECT_EQ(m_server.requests().size(), 1);
    }
}

TEST_F(CrashWindows, ClosingTheWindowAbandonsTheSubmission)
{
    HttpFixture::Reply slow = HttpFixture::Reply::text("success");
    slow.delayMs = 100;
    answerWith(slow);
    auto w = openReporter();
    fillIn(*w, QStringLiteral("Ann"), QStringLiteral("ann@example.com"), QString());
    QTest::mouseClick(w->btnSubmitReport(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return m_server.requests().size() == 1; }));
    w->closeWindow();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->isSending());
    // The request's connection is closed: its answer can never arrive.
    const int connection = m_server.requests().first().connection;
    EXPECT_TRUE(waitFor([&] { return !m_server.isOpen(connection); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_TRUE(m_questions.isEmpty());
}

TEST_F(CrashWindows, QuitWindowRecordsTheAnswer)
{
    struct Case {
        const char *button;
        qint64 choice;
    };
    for (const Case c : {Case {"btnForceQuit", 1}, Case {"btnKeepOpen", 0}}) {
        wndCrashQuit w;
        w.show();
        EXPECT_EQ(w.iChoice, 0);
        EXPECT_TRUE(w.windowTitle().isEmpty());
        EXPECT_EQ(w.size(), QSize(475, 140));
        // Neither Return nor Escape presses a button.
        QTest::keyClick(&w, Qt::Key_Escape);
        QTest::keyClick(&w, Qt::Key_Return);
        EXPECT_TRUE(w.isVisible());
        QTest::mouseClick(w.findChild<QPushButton *>(QLatin1String(c.button)), Qt::LeftButton);
        EXPECT_EQ(w.iChoice, c.choice) << c.button;
        EXPECT_FALSE(w.isVisible());
    }
    wndCrashQuit w;
    EXPECT_EQ(w.btnForceQuit()->nextInFocusChain(), w.btnKeepOpen());
    EXPECT_EQ(w.cvsAppIcon()->focusPolicy(), Qt::NoFocus);
}

TEST_F(CrashWindows, KeepOpenReturnsToTheProgram)
{
    answerWith(HttpFixture::Reply::text("success"));
    QString shown;
    whenShown<wndCrashReporter>([&](wndCrashReporter *w) {
        shown = w->txtCrashReport()->toPlainText();
        EXPECT_TRUE(w->isModal());
        QTest::mouseClick(w->btnQuit(), Qt::LeftButton);
    });
    whenShown<wndCrashQuit>([](wndCrashQuit *w) { QTest::mouseClick(w->btnKeepOpen(), Qt::LeftButton); });
    EXPECT_TRUE(CrashReporting::showCrashWindows(kHandlerReport));
    EXPECT_EQ(m_forceQuits, 0);
    static const QRegularExpression facts(
        QStringLiteral(
            "^Build Date: .+\n\nError Type: [^\n]+\n.*\n\nMemory Used: \\d+\nMemory Used: \\d+(\\.\\d+)? (b|K|MB|GB)\n"
            "Window Count: [1-9]\\d*\n$"),
        QRegularExpression::DotMatchesEverythingOption);
    EXPECT_TRUE(facts.match(shown).hasMatch()) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Error Type: IOException")));
    EXPECT_FALSE(shown.contains(QStringLiteral("hunter2")));
    EXPECT_EQ(m_server.connectionCount(), 0);
}

TEST_F(CrashWindows, ForceQuitEndsTheProcessAtOnceWithAFailureCode)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CrashReporting::services().forceQuit = CrashReporting::defaultServices().forceQuit;
            whenShown<wndCrashReporter>([](wndCrashReporter *w) { QTest::mouseClick(w->btnQuit(), Qt::LeftButton); });
            whenShown<wndCrashQuit>([](wndCrashQuit *w) { QTest::mouseClick(w->btnForceQuit(), Qt::LeftButton); });
            CrashReporting::showCrashWindows(kHandlerReport);
            std::fprintf(stderr, "still running\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "");
}

TEST_F(CrashWindows, AnExceptionThrownFromASlotReachesTheReporter)
{
    answerWith(HttpFixture::Reply::text("success"));
    bool crashed = false;
    bool handled = false;
    int declined = 0;
    UnhandledException::setHandler([&](std::exception_ptr error) {
        // The application's guard: one crash report at a time.
        if (crashed) {
            ++declined;
            return false;
        }
        crashed = true;
        QString report;
        try {
            std::rethrow_exception(error);
        } catch (const RuntimeException &ex) {
            report = QStringLiteral("Error Type: ") + ex.typeName() + QStringLiteral("\n") +
                RuntimeExceptionPlus::stackTrace(ex) + QStringLiteral("\n\nError Message: ") + ex.message();
        }
        const bool keepOpen = CrashReporting::showCrashWindows(report);
        crashed = !keepOpen;
        handled = true;
        return keepOpen;
    });

    QString shown;
    QStringList sent;
    m_server.setHandler([&](const HttpFixture::Received &request) {
        sent.append(queryValue(request.target, QStringLiteral("crashlog")));
        return HttpFixture::Reply::text("success");
    });
    whenShown<wndCrashReporter>([&](wndCrashReporter *w) {
        shown = w->reportText();
        EXPECT_EQ(lineBreaksAsShown(shown), w->txtCrashReport()->toPlainText());
        w->txtEMail()->setText(QStringLiteral("ann@example.com"));
        QTest::mouseClick(w->btnSubmitReport(), Qt::LeftButton);
    });
    whenShown<wndCrashQuit>([](wndCrashQuit *w) { QTest::mouseClick(w->btnKeepOpen(), Qt::LeftButton); });

    TestSupport::throwFromSlot(IOException(QStringLiteral("upload with password=hunter2 refused"), 550),
        QStringLiteral("WNDFTPUpload.Timer_Action"));
    ASSERT_TRUE(waitFor([&] { return handled; }));
    // The program goes on after Keep Open.
    bool afterwards = false;
    QTimer::singleShot(0, [&] { afterwards = true; });
    ASSERT_TRUE(waitFor([&] { return afterwards; }));

    EXPECT_FALSE(crashed);
    EXPECT_EQ(declined, 0);
    EXPECT_TRUE(shown.contains(QStringLiteral("Error Type: IOException\n\r\nWNDFTPUpload.Timer_Action")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("password=****")));
    EXPECT_FALSE(shown.contains(QStringLiteral("hunter2")));
    EXPECT_EQ(m_messages, QStringList {acceptedMessage()});
    EXPECT_EQ(sent, QStringList {shown});
    UnhandledException::setHandler({});
}

TEST_F(CrashWindows, TheProgramsOwnRoadTakesAnExceptionFromASlotToTheCrashWindows)
{
    // The application object, its menu bar and the crash handling, as start-up installs them.
    Startup::_NewAppInstance();
    Startup::InstallCrashHandling();
    auto cleanUp = qScopeGuard([] {
        UnhandledException::setHandler({});
        Startup::Release();
    });
    HttpFixture::Reply notFound = HttpFixture::Reply::text("success");
    notFound.status = 404;
    answerWith(notFound);
    m_answer = false;
    RuntimeExceptionPlus::DebugLog(QStringLiteral("before the crash"));

    QString shown;
    QStringList menuWithReporter;
    bool crashedMeanwhile = false;
    bool keptOpen = false;
    whenShown<wndCrashReporter>([&](wndCrashReporter *w) {
        shown = w->reportText();
        EXPECT_EQ(lineBreaksAsShown(shown), w->txtCrashReport()->toPlainText());
        menuWithReporter = windowMenuEntries();
        crashedMeanwhile = GlobalMethods::appCrashed();
        w->txtEMail()->setText(QStringLiteral("ann@example.com"));
        QTest::mouseClick(w->btnSubmitReport(), Qt::LeftButton);
        // Refused: the user declines the mail client and dismisses the window.
        QPointer<wndCrashReporter> reporter = w;
        whenTrue([this] { return !m_questions.isEmpty(); },
            [reporter] {
                if (reporter)
                    QTest::keyClick(reporter->txtEMail(), Qt::Key_Escape);
            });
    });
    whenShown<wndCrashQuit>([&](wndCrashQuit *w) {
        EXPECT_TRUE(w->isModal());
        QTest::mouseClick(w->btnKeepOpen(), Qt::LeftButton);
        keptOpen = true;
    });

    TestSupport::throwFromSlot(IOException(QStringLiteral("upload with password=hunter2 refused"), 550),
        QStringLiteral("WNDFTPUpload.Timer_Action"));
    ASSERT_TRUE(waitFor([&] { return keptOpen; }));
    // Keep Open: the program goes on, ready to report the next error.
    bool afterwards = false;
    QTimer::singleShot(0, [&] { afterwards = true; });
    ASSERT_TRUE(waitFor([&] { return afterwards; }));
    EXPECT_FALSE(GlobalMethods::appCrashed());
    EXPECT_TRUE(crashedMeanwhile);

    EXPECT_TRUE(shown.contains(QStringLiteral("\n\nError Type: IOException\n\r\nWNDFTPUpload.Timer_Action\n-------\n")))
        << shown.toStdString();
    EXPECT_TRUE(
        shown.contains(QStringLiteral("\n\nError Message: upload with password=**** refused\n\nError Number: 550\n")));
    EXPECT_TRUE(shown.contains(QStringLiteral("before the crash")));
    EXPECT_FALSE(shown.contains(QStringLiteral("hunter2")));
    EXPECT_TRUE(menuWithReporter.contains(QStringLiteral("Crash Reporter")))
        << menuWithReporter.join(u'|').toStdString();
    // The refusal quotes the HTTP engine's text for the status.
    EXPECT_EQ(m_questions, QStringList {refusedQuestion(404, QStringLiteral("The requested URL could not be found."))});
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_EQ(m_server.requests().size(), 1);
    EXPECT_EQ(m_forceQuits, 0);
}

TEST_F(CrashWindows, ASecondErrorWhileTheWindowsAreUpGoesIntoTheOpenReport)
{
    Startup::_NewAppInstance();
    Startup::InstallCrashHandling();
    auto cleanUp = qScopeGuard([] {
        UnhandledException::setHandler({});
        Startup::Release();
    });

    QString reportAfterSecond;
    bool stillShown = false;
    bool keptOpen = false;
    whenShown<wndCrashReporter>([&](wndCrashReporter *w) {
        // A timer of the running program fails while the reporter is up.
        TestSupport::throwFromSlot(RuntimeException(QStringLiteral("second failure")), QStringLiteral("Timer.Action"));
        QPointer<wndCrashReporter> reporter = w;
        whenTrue([reporter] { return reporter && reporter->reportText().contains(QStringLiteral("second failure")); },
            [&, reporter] {
                reportAfterSecond = reporter->reportText();
                stillShown = reporter->isVisible();
                QTest::keyClick(reporter->txtEMail(), Qt::Key_Escape);
            });
    });
    whenShown<wndCrashQuit>([&](wndCrashQuit *w) {
        QTest::mouseClick(w->btnKeepOpen(), Qt::LeftButton);
        keptOpen = true;
    });

    TestSupport::throwFromSlot(IOException(QStringLiteral("first failure"), 5), QStringLiteral("WNDMain.Timer"));
    ASSERT_TRUE(waitFor([&] { return keptOpen; }));
    bool afterwards = false;
    QTimer::singleShot(0, [&] { afterwards = true; });
    ASSERT_TRUE(waitFor([&] { return afterwards; }));

    EXPECT_TRUE(stillShown);
    EXPECT_TRUE(reportAfterSecond.contains(QStringLiteral("Error Message: first failure")));
    EXPECT_TRUE(reportAfterSecond.contains(QStringLiteral("A further error while this report was open:")));
    EXPECT_TRUE(reportAfterSecond.contains(QStringLiteral("Error Message: second failure")));
    // The report carries the program's build date, the one the About window shows.
    EXPECT_TRUE(reportAfterSecond.startsWith(
        QStringLiteral("Build Date: ") + QLocale().toString(QDate(2025, 5, 2), QLocale::LongFormat) + u'\n'))
        << reportAfterSecond.left(60).toStdString();
    EXPECT_EQ(m_forceQuits, 0);
}
