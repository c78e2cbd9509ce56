#pragma once

// The server information probe: one handle that runs up to four transfers
// against the publish folder, one after another, each on its multi handle
// (setEngine), so no step holds the calling thread. Step 1 uploads a probe
// file ".wd<seconds since 1904>" holding "Test", step 2 lists the folder and
// takes the server clock's offset in whole hours from the file's listed time
// (FTPListing), step 3 deletes the file, step 4 reads "pl_siteInfo.xml" (site
// name, id, date). Event_Finished sequences the steps by the step just ended
// and its result; the results go to myCaller as ServerInfo_Finished. Started
// by GetPLSiteInfoXMLFile(true) its messages are relayed through one-shot
// timers (ThreadCurlWork). The whole probe has a deadline: past it the step
// at work stops and the probe ends with ServerInfo_ProtocolError, result 28.

#include <memory>

#include <QDateTime>
#include <QPointer>
#include <QString>

#include "publish/CURLSMBS.h"
#include "publish/messenger.h"

class messenger;
class ThreadCurlWork;
class TimerCurlStatus;
class QTimer;

class curlFTPGMTOffset final : public CURLSMBS
{
public:
    messenger *myCaller = nullptr;
    // The relay timer of the last message relayed.
    QPointer<TimerCurlStatus> TimerCaller;

    curlFTPGMTOffset();
    ~curlFTPGMTOffset() override;

    void Event_Finished(int result) override;
    bool Event_Progress(qint64 dltotal, qint64 dlnow, qint64 ultotal, qint64 ulnow, double percent) override;
    void CallStatusUpdateWithTimer(QTimer *sender);
    void GetPLSiteInfoXMLFile(bool onWorker);
    void GetGMTOffset();
    void ResetSettings();
    // The probe must end within this many seconds of its start.
    void setDeadline(int seconds) { m_deadlineSeconds = seconds; }
    // Stops the step at work; nothing more is reported.
    void stop();

    // Reading a listing and the site file; public for their tests.
    void FindGMTFile(const QString &listing);
    void parsePLSiteXMLFile(const QByteArray &text);
    bool DoStatusUpdate(TransferMessage message, const QVariant &value);

    int status() const { return Status; }
    double timeOffsetInHours() const { return TimeOffsetInHours; }
    QString fileName() const { return FileName; }
    QString siteName() const { return PLSitename; }
    QString siteId() const { return PLSiteUUID; }
    QDateTime lastPublishDate() const { return PLLastPublishDate; }
    bool hasWorkThread() const { return myWorkThread != nullptr; }
    // Sets the moment step 1 names its file by, as step 1 does.
    void setCurrentDate(const QDateTime &date);
    // Starts relayed delivery as a worker start does, without a transfer.
    void startRelayForTest();

private:
    void GetDirectoryListing();
    void DeleteTempFile();
    void Finished();
    void retireTimer();
    void startDeadline();
    void deadlinePassed();

    QDateTime CurrentDate;
    QDateTime PLLastPublishDate;
    QString PLSitename;
    QString PLSiteUUID;
    QString FileName;
    QString myPath;
    std::unique_ptr<ThreadCurlWork> myWorkThread;
    int Status = 0;
    double TimeOffsetInHours = 0;
    int m_deadlineSeconds = 120;
    std::unique_ptr<QTimer> m_deadline;
};

namespace ProbeClock
{
// Seconds from 1 January 1904, 00:00 to the local date and time given.
qint64 secondsSince1904(const QDateTime &local);
} // namespace ProbeClock
