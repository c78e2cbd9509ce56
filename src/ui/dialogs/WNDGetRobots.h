#pragma once

// Fetches the robots.txt of the site about to be scanned and answers its
// receiver with "GotRobots": the file's text, or an empty text for a site
// without rules (and for Cancel while the fetch runs, so the scan goes on
// without rules). When the file cannot be reached (a 5xx answer, a network
// failure) the window says so and lets the user scan without rules or stop:
// stopping answers "RobotsCancelled" and no scan starts.

#include <QDialog>
#include <QPointer>

#include "ui/dialogs/logic/RobotsFetch.h"

class MessageReceiver;
class QLabel;
class QProgressBar;
class QPushButton;

class WNDGetRobots final : public QDialog
{
    Q_OBJECT
public:
    static inline const QString kGotRobots = QStringLiteral("GotRobots");
    static inline const QString kRobotsCancelled = QStringLiteral("RobotsCancelled");

    // The open window, or a new, visible one.
    static WNDGetRobots *instance(QWidget *parent = nullptr);
    ~WNDGetRobots() override;

    // Starts the fetch and returns at once; the receiver must outlive the
    // window or close it first.
    void GetRobots(const QString &siteUrl, MessageReceiver *receiver);
    // For tests: a further trusted CA and a shorter stall time-out.
    void setFetchOptions(const RobotsFetch::Options &options) { m_options = options; }

    QLabel *StaticText1() const { return m_text; }
    QProgressBar *ProgDownloaded() const { return m_progress; }
    QPushButton *PushButton1() const { return m_cancel; }
    QPushButton *btnScanAnyway() const { return m_scanAnyway; }

    void PushButton1_Action();
    void btnScanAnyway_Action();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    explicit WNDGetRobots(QWidget *parent);
    void CreateControls();
    void onProgress(qint64 received, qint64 total);
    void onFinished(RobotsFetch::Outcome outcome, const QString &rules, const QString &message);
    void answer(const QString &name, const QString &value);

    RobotsFetch m_fetch;
    RobotsFetch::Options m_options;
    MessageReceiver *m_receiver = nullptr;
    bool m_answered = false;
    QLabel *m_text = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_scanAnyway = nullptr;
};
