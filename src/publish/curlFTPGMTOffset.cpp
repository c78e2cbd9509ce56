/*
 * Finds how many hours the server's listing times differ from the local clock, then reads the
 * site's details. GetGMTOffset uploads a small file, and Event_Finished drives the rest by Status:
 * 1 upload, 2 listing, 3 deletion, 4 site information. Each step must set Status before PerformMT,
 * because the end of the transfer is judged by it. Messages go through DoStatusUpdate, either
 * straight to myCaller or, while myWorkThread exists, by way of a short timer. One deadline covers
 * the whole chain.
 */
#include "curlFTPGMTOffset.h"

#include <cmath>
#include <stdexcept>

#include <QTimeZone>
#include <QUrl>
#include <QVariantMap>

#include "core/XMLDictionary.h"
#include "net/ftp/FTPListing.h"
#include "net/ftp/FTPModule.h"
#include "publish/ThreadCurlWork.h"
#include "publish/UploadCURL.h"
#include "publish/curlFTPBase.h"
#include "publish/messenger.h"

qint64 ProbeClock::secondsSince1904(const QDateTime &local)
{
    // Wall-clock fields counted as they read, so two local times subtract
    // without the zone getting in the way.
    static const QDateTime origin(QDate(1904, 1, 1), QTime(0, 0), QTimeZone::utc());
    return origin.secsTo(QDateTime(local.date(), local.time(), QTimeZone::utc()));
}

curlFTPGMTOffset::curlFTPGMTOffset() = default;

curlFTPGMTOffset::~curlFTPGMTOffset()
{
    myWorkThread.reset();
    // The timer's handler captures this object, so a pending one must be disconnected before the
    // object is gone.
    retireTimer();
}

void curlFTPGMTOffset::startDeadline()
{
    if (!m_deadline) {
        m_deadline = std::make_unique<QTimer>();
        m_deadline->setSingleShot(true);
        QObject::connect(m_deadline.get(), &QTimer::timeout, [this] { deadlinePassed(); });
    }
    // Starting a running timer begins its time anew. A limit of zero or less still gives one
    // second.
    m_deadline->start(qMax(1, m_deadlineSeconds) * 1000);
}

void curlFTPGMTOffset::stop()
{
    // Keeps a run the caller has ended from reporting a timeout later.
    if (m_deadline)
        m_deadline->stop();
    stopMT();
}

void curlFTPGMTOffset::deadlinePassed()
{
    // A server that answers slowly enough to pass every other limit still
    // does not hold the probe for good.
    stopMT();
    QVariantMap value;
    value.insert(QStringLiteral("result"), qint64(CURLE_OPERATION_TIMEDOUT));
    value.insert(QStringLiteral("status"), qint64(Status));
    value.insert(QStringLiteral("debugdata"), QString());
    value.insert(QStringLiteral("outputData"), QString());
    value.insert(QStringLiteral("lastError"),
        QStringLiteral("The server information probe did not finish within %1 seconds").arg(m_deadlineSeconds));
    // DoStatusUpdate throws when it has neither a relay nor a receiver, hence the check.
    if (myCaller)
        DoStatusUpdate(TransferMessage::ServerInfo_ProtocolError, value);
    // With a relay, the message above is still waiting on TimerCaller, which does not belong to
    // the work thread object and outlives this reset.
    if (myWorkThread) {
        myWorkThread->curlObject = nullptr;
        myWorkThread.reset();
    }
}

void curlFTPGMTOffset::retireTimer()
{
    if (!TimerCaller)
        return;
    // Its message is dropped; it may be the timer whose signal runs now.
    TimerCaller->stop();
    QObject::disconnect(TimerCaller, &QTimer::timeout, nullptr, nullptr);
    TimerCaller->deleteLater();
    TimerCaller = nullptr;
}

void curlFTPGMTOffset::setCurrentDate(const QDateTime &date)
{
    // Date and name must change together: FindGMTFile looks for this name and subtracts the listed
    // time from this date. Midnight on 2 January 1904 would give ".wd86400".
    CurrentDate = date;
    FileName = QStringLiteral(".wd") + QString::number(ProbeClock::secondsSince1904(CurrentDate));
}

void curlFTPGMTOffset::startRelayForTest()
{
    // Run is not called: the mere presence of the object switches DoStatusUpdate to the timer
    // path.
    myWorkThread = std::make_unique<ThreadCurlWork>();
    myWorkThread->curlObject = this;
}

void curlFTPGMTOffset::ResetSettings()
{
    HandleSettings::reset(*this);
}

// Without a relay the receiver's answer is returned; with one the result is false, as the receiver
// has not been asked yet.
bool curlFTPGMTOffset::DoStatusUpdate(TransferMessage message, const QVariant &value)
{
    if (!myWorkThread) {
        if (!myCaller)
            throw std::logic_error("server information probe without a receiver");
        return myCaller->SendMessage(message, value);
    }
    // One message is held at a time. The same kind again is dropped, while another kind replaces
    // the one held.
    if (TimerCaller && TimerCaller->Key.toInt() == int(message))
        return false;
    retireTimer();
    auto *timer = new TimerCurlStatus;
    TimerCaller = timer;
    timer->setInterval(1);
    timer->Key = int(message);
    timer->Value = value;
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer] { CallStatusUpdateWithTimer(timer); });
    timer->start();
    return false;
}

void curlFTPGMTOffset::CallStatusUpdateWithTimer(QTimer *)
{
    if (!myCaller || !TimerCaller)
        throw std::logic_error("relay timer without a receiver");
    // The receiver may trigger another update that replaces TimerCaller, so the timer, message and
    // value are held locally before the call.
    TimerCurlStatus *timer = TimerCaller;
    const auto message = TransferMessage(timer->Key.toInt());
    const QVariant value = timer->Value;
    myCaller->SendMessage(message, value);
    // If TimerCaller has changed, retireTimer has already disconnected this timer.
    if (TimerCaller == timer)
        QObject::disconnect(timer, &QTimer::timeout, timer, nullptr);
}

bool curlFTPGMTOffset::Event_Progress(qint64 dltotal, qint64 dlnow, qint64 ultotal, qint64 ulnow, double)
{
    if (!myCaller)
        return false;
    QVariantMap value;
    value.insert(QStringLiteral("status"), qint64(Status));
    const bool upload = OptionUpload();
    value.insert(QStringLiteral("transferTotal"), upload ? ultotal : dltotal);
    value.insert(QStringLiteral("transferCurrent"), upload ? ulnow : dlnow);
    DoStatusUpdate(upload ? TransferMessage::ServerInfo_UploadProgressChanged
                          : TransferMessage::ServerInfo_DownloadProgressChanged,
        value);
    return false;
}

void curlFTPGMTOffset::Event_Finished(int result)
{
    const QString received = QString::fromUtf8(OutputData());
    if (result == 0) {
        if (Status < 1 || Status > 4)
            return;
        // Sent before the next step starts, since that step changes Status.
        DoStatusUpdate(TransferMessage::ServerInfo_StatusUpdate, qint64(Status));
        switch (Status) {
        case 1:
            GetDirectoryListing();
            break;
        case 2:
            FindGMTFile(received);
            // Runs even when the listing did not show the file, so the upload is not left behind
            // on that account.
            DeleteTempFile();
            break;
        case 3:
            GetPLSiteInfoXMLFile(false);
            break;
        case 4:
            parsePLSiteXMLFile(OutputData());
            Finished();
            break;
        }
        return;
    }
    // At step 4 this result still ends the probe as a success: the offset is reported along with
    // whatever site details the fields already hold.
    if (Status == 4 && result == 78) {
        Finished();
        return;
    }
    // The offset was worked out at step 2, so this result of the deletion does not stop the probe.
    if (Status == 3 && result == 21) {
        DoStatusUpdate(TransferMessage::ServerInfo_StatusUpdate, qint64(Status));
        GetPLSiteInfoXMLFile(false);
        return;
    }
    if (!myCaller)
        return;
    // Result 78 gets here from steps other than 4, as the branch above has taken that case.
    if (result == 6 || result == 64 || result == 67 || result == 78) {
        // A failure ends the chain; a deadline left running would report a second one.
        if (m_deadline)
            m_deadline->stop();
        DoStatusUpdate(TransferMessage::ServerInfo_LoginFailed, qint64(result));
        return;
    }
    QVariantMap value;
    value.insert(QStringLiteral("result"), qint64(result));
    value.insert(QStringLiteral("status"), qint64(Status));
    // No trace is ever collected: it would carry the password.
    value.insert(QStringLiteral("debugdata"), QString());
    value.insert(QStringLiteral("outputData"), received);
    value.insert(QStringLiteral("lastError"), LasterrorMessage());
    if (m_deadline)
        m_deadline->stop();
    DoStatusUpdate(TransferMessage::ServerInfo_ProtocolError, value);
}

void curlFTPGMTOffset::GetGMTOffset()
{
    setCurrentDate(QDateTime::currentDateTime());
    // The caller must have set the folder's address beforehand, ending in "/", because FileName is
    // appended to it directly.
    myPath = OptionURL();
    ResetSettings();
    setInputData(QByteArrayLiteral("Test"));
    setOptionURL(myPath + FileName);
    setOptionUpload(true);
    Status = 1;
    startDeadline();
    PerformMT();
}

void curlFTPGMTOffset::GetDirectoryListing()
{
    ResetSettings();
    setOptionURL(myPath);
    setCollectOutputData(true);
    // A names-only listing would carry no modification times to compare.
    setOptionDirListOnly(false);
    Status = 2;
    PerformMT();
}

// If no entry has the name, TimeOffsetInHours keeps its earlier value. An entry whose time could
// not be read gives -5000 in place of an offset.
void curlFTPGMTOffset::FindGMTFile(const QString &listing)
{
    const FTPListing entries(myPath, listing, CurrentDate);
    for (qint64 i = 0; i < entries.Count(); ++i) {
        const FTPListItemPtr entry = entries.Item(i);
        if (entry->Name().compare(FileName, Qt::CaseInsensitive) != 0)
            continue;
        if (!entry->LastModified().isValid()) {
            TimeOffsetInHours = -5000;
        } else {
            const double seconds =
                double(ProbeClock::secondsSince1904(CurrentDate) - ProbeClock::secondsSince1904(entry->LastModified()));
            // Local minus server time, rounded to whole hours to absorb the upload's delay and
            // listings without seconds: 15:00:00 against 12:01 is 10740 seconds, or 2.98 hours,
            // and gives 3.
            TimeOffsetInHours = std::round(seconds / 60.0 / 60.0);
        }
        return;
    }
}

void curlFTPGMTOffset::DeleteTempFile()
{
    // Must come before SetOptionPostQuote, as the reset overwrites the post-transfer commands.
    ResetSettings();
    // The command names the folder as the server does: not percent-encoded.
    const QString folder = QUrl::fromPercentEncoding(FTPModule::GetFilePathFromFullURL(myPath).toUtf8());
    const QString command = OptionURL().left(4).compare(QLatin1String("sftp"), Qt::CaseInsensitive) == 0
        ? QStringLiteral("rm ") + FTPModule::CombinePaths(folder, FileName)
        : QStringLiteral("DELE ") + FileName;
    SetOptionPostQuote({command});
    setOptionURL(myPath);
    Status = 3;
    PerformMT();
}

void curlFTPGMTOffset::GetPLSiteInfoXMLFile(bool onWorker)
{
    Status = 4;
    ResetSettings();
    setOptionUpload(false);
    // The folder is taken from the current address, which DeleteTempFile has set back to myPath; a
    // direct caller must set it first.
    myPath = OptionURL();
    setOptionURL(myPath + QStringLiteral("pl_siteInfo.xml"));
    // Started on its own, this step needs its own deadline; within the chain, the one from
    // GetGMTOffset is still running.
    if (onWorker) {
        startDeadline();
        myWorkThread = std::make_unique<ThreadCurlWork>();
        myWorkThread->curlObject = this;
        myWorkThread->Run();
    } else {
        PerformMT();
    }
}

void curlFTPGMTOffset::parsePLSiteXMLFile(const QByteArray &text)
{
    XMLDictionary::Dictionary dict;
    // Text that does not load, or has no "info" element, leaves the earlier site details as they
    // were.
    if (!XMLDictionary::LoadXML(QString::fromUtf8(text), dict) || !dict)
        return;
    const XMLDictionary::Dictionary info = XMLDictionary::Child(*dict, QStringLiteral("info"));
    if (!info)
        return;
    PLSitename = XMLDictionary::Text(*info, QStringLiteral("siteName"));
    PLSiteUUID = XMLDictionary::Text(*info, QStringLiteral("id"));
    if (info->HasKey(QStringLiteral("date"))) {
        const QString date = XMLDictionary::Text(*info, QStringLiteral("date")).trimmed();
        // The form with a time is tried first; a bare "2024-03-05" then reads as midnight of that
        // day.
        QDateTime read = QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!read.isValid())
            read = QDateTime(QDate::fromString(date, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        // A date that does not read leaves the last one.
        if (read.isValid())
            PLLastPublishDate = read;
    }
}

void curlFTPGMTOffset::Finished()
{
    if (!myCaller)
        return;
    QVariantMap value;
    value.insert(QStringLiteral("GMTOffset"), TimeOffsetInHours);
    value.insert(QStringLiteral("SiteName"), PLSitename);
    value.insert(QStringLiteral("PLSiteUUID"), PLSiteUUID);
    value.insert(QStringLiteral("lastPublished"), PLLastPublishDate);
    if (m_deadline)
        m_deadline->stop();
    // Must precede the reset below: DoStatusUpdate picks the timer path by myWorkThread, and the
    // queued message is delivered after the relay is gone.
    DoStatusUpdate(TransferMessage::ServerInfo_Finished, value);
    if (myWorkThread) {
        myWorkThread->Kill();
        myWorkThread->curlObject = nullptr;
        myWorkThread.reset();
    }
}
