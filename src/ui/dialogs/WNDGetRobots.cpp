/*
 * Runs one robots.txt fetch behind a small modal window and reports the result to a
 * MessageReceiver. GetRobots starts m_fetch, whose progress signal moves the bar and whose
 * finished signal reaches onFinished; that either answers and closes, or turns the window into a
 * question with two buttons. Messages leave through answer(), which lets one out for each
 * GetRobots call. instance() comes first, since it makes the window together with its fetch
 * options.
 */
#include "WNDGetRobots.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "core/Preferences.h"
#include "crawl/CollectURLsSocket.h"
#include "crawl/MessageReceiver.h"
#include "platform/gui/DesignFit.h"

namespace
{
QPointer<WNDGetRobots> &openWindow()
{
    static QPointer<WNDGetRobots> window;
    return window;
}

// The connect time-out of the scan's settings, in its allowed range.
int connectTimeoutSeconds()
{
    // A setting of 0 gives 1 second and one of 1000 gives 600, so the result fits an int.
    return int(qBound<qint64>(qint64(1), Preferences::IntegerValue(QStringLiteral("Timeout"), 5), qint64(600)));
}
} // namespace

WNDGetRobots *WNDGetRobots::instance(QWidget *parent)
{
    QPointer<WNDGetRobots> &window = openWindow();
    // The pointer is null before the first window and after closeEvent cleared it. A window that
    // is still open is returned as it is, and the parent passed then is ignored.
    if (!window) {
        window = new WNDGetRobots(parent);
        window->show();
    }
    return window;
}

WNDGetRobots::WNDGetRobots(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("WNDGetRobots"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Reading robots.txt"));
    // With a parent the block stays with that parent's windows; without one it covers the whole
    // application.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    CreateControls();
    connect(&m_fetch, &RobotsFetch::progress, this, &WNDGetRobots::onProgress);
    connect(&m_fetch, &RobotsFetch::finished, this, &WNDGetRobots::onFinished);
    // Set here once, so setFetchOptions replaces these two values as well and has to be called
    // before GetRobots.
    m_options.connectTimeoutSec = connectTimeoutSeconds();
    m_options.userAgent = CollectURLsSocket::kUserAgent;
}

WNDGetRobots::~WNDGetRobots() = default;

void WNDGetRobots::CreateControls()
{
    m_text = new QLabel(QStringLiteral("Looking for robots.txt file..."), this);
    m_text->setObjectName(QStringLiteral("StaticText1"));
    m_text->setGeometry(20, 14, 307, 22);
    m_text->setWordWrap(true);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgDownloaded"));
    m_progress->setGeometry(20, 40, 290, 20);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);

    m_scanAnyway = new QPushButton(QStringLiteral("Scan Without Rules"), this);
    m_scanAnyway->setObjectName(QStringLiteral("btnScanAnyway"));
    m_scanAnyway->setGeometry(90, 70, 130, 20);
    m_scanAnyway->setAutoDefault(false);
    m_scanAnyway->hide();
    connect(m_scanAnyway, &QPushButton::clicked, this, &WNDGetRobots::btnScanAnyway_Action);

    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("PushButton1"));
    m_cancel->setGeometry(230, 70, 80, 20);
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &WNDGetRobots::PushButton1_Action);

    setFixedSize(330, 110);
    DesignFit::fitWindow(this, this);
}

void WNDGetRobots::GetRobots(const QString &siteUrl, MessageReceiver *receiver)
{
    m_receiver = receiver;
    // Lowered before the fetch starts, so that its outcome can be answered, however soon it comes.
    m_answered = false;
    m_fetch.start(siteUrl, m_options);
    show();
    raise();
}

// 2048 of 10240 bytes show as 2 of 10. A total below 1024 divides to 0, and a range of 0 to 0
// turns the bar into a busy indicator.
void WNDGetRobots::onProgress(qint64 received, qint64 total)
{
    // The bar counts whole KiB; with no announced length it has no maximum.
    m_progress->setMaximum(int(qMin<qint64>(total / 1024, INT_MAX)));
    m_progress->setValue(int(qMin<qint64>(received / 1024, INT_MAX)));
}

void WNDGetRobots::onFinished(RobotsFetch::Outcome outcome, const QString &rules, const QString &message)
{
    switch (outcome) {
    case RobotsFetch::Outcome::Rules:
        answer(kGotRobots, rules);
        break;
    // Both send an empty text, so the receiver cannot tell a site without rules from a cancelled
    // look.
    case RobotsFetch::Outcome::NoRules:
    case RobotsFetch::Outcome::Cancelled:
        answer(kGotRobots, QString());
        break;
    case RobotsFetch::Outcome::Unreachable:
        // The robots.txt standard reads an unreachable file as "crawl
        // nothing"; the user decides instead, knowing that.
        m_text->setText(message +
            QStringLiteral(" Without its robots.txt the site's rules are unknown: the robots.txt standard "
                           "says not to crawl it. Scan it without rules anyway?"));
        m_progress->hide();
        m_scanAnyway->show();
        // The fixed size is lifted and the designed positions are set again before the second fit.
        // Without the bar the buttons go up from 70 to 40 and the height shrinks from 110 to 80.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_text->setGeometry(20, 14, 307, 22);
        m_scanAnyway->setGeometry(90, 40, 130, 20);
        m_cancel->setGeometry(230, 40, 80, 20);
        setFixedSize(330, 80);
        DesignFit::fitWindow(this, this);
        return;
    }
    close();
}

// Cancel depends on the moment: during the fetch it leaves answering and closing to onFinished,
// and at the question it answers that the scan is off.
void WNDGetRobots::PushButton1_Action()
{
    if (m_fetch.isRunning()) {
        // Cancel while looking: the scan goes on without rules.
        m_fetch.cancel();
        return;
    }
    if (!m_answered && m_scanAnyway->isVisible()) {
        answer(kRobotsCancelled, QString());
        close();
        return;
    }
    close();
}

void WNDGetRobots::btnScanAnyway_Action()
{
    answer(kGotRobots, QString());
    close();
}

void WNDGetRobots::closeEvent(QCloseEvent *event)
{
    // A closed window is gone for the accessor, though deleted only later.
    if (openWindow() == this)
        openWindow() = nullptr;
    // Not QDialog's: it would call reject(), which answers as Cancel does.
    event->accept();
}

void WNDGetRobots::reject()
{
    PushButton1_Action();
}

void WNDGetRobots::answer(const QString &name, const QString &value)
{
    if (m_answered || !m_receiver)
        return;
    // Set before the call, so a receiver that closes this window or comes back into it gets no
    // second message.
    m_answered = true;
    m_receiver->ReceiveMessage(name, value);
}
