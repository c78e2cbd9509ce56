#pragma once

// The parallel upload queue of one publish: a multi handle with a waiting
// list. Each finished transfer first refills the multi handle from the front
// of the waiting list, then is classed by its result code and reported to
// myCaller:
//   0                        FTP_FileUploaded
//   7, 9, 18, 55, 56         FTP_UploadErrorRetry, and the file goes back into
//                            the waiting list after a pause that grows with each
//                            try; after the third failed try it fails for good
//   2, 3, 28, 60, 64         FTP_FatalError
//   67                       ServerInfo_LoginFailed
//   6                        ServerInfo_Error
//   1                        UnsupportedProtocol
// Every file that fails for good is also reported as FTP_UploadFailed (ID,
// file, code, text), a local file that cannot be read among them (code 26,
// never uploaded empty). When nothing waits or runs the run ends:
// FTP_UploadComplete when every file arrived, else FTP_UploadIncomplete with
// the number of files that failed.

#include <memory>
#include <vector>

#include <QHash>
#include <QList>

#include "publish/CURLSMultiMBS.h"

class UploadCURL;
class messenger;

class CURLMulti final : public CURLSMultiMBS
{
public:
    static constexpr int kMaxTries = 3;

    QList<UploadCURL *> FilesToUpload;
    messenger *myCaller = nullptr;
    bool TooManyConnections = false;
    qint64 TransfersDone = 0;
    qint64 TransfersTotal = -1;
    // Pause before the second try; the third waits twice as long.
    int RetryPauseMs = 1000;

    CURLMulti();
    ~CURLMulti() override;

    // The queue keeps every transfer of its run alive.
    UploadCURL *adopt(std::unique_ptr<UploadCURL> transfer);
    // Loads the file and adds the transfer to the multi handle; a file that
    // cannot be read is failed instead. The result of AddCURL.
    bool start(UploadCURL *transfer);
    // Fails a transfer that must not run, from the next Perform, so that the
    // owner has finished its set-up first.
    void refuse(UploadCURL *transfer, int code, const QString &text);

    void Perform() override;
    void AddToInternalQueue();
    // False when the file cannot be read; content already loaded stays.
    bool ReadInFile(UploadCURL *transfer);
    void removeAllInQueue();

    void Event_TransferFinished(CURLSMBS *curl, int result, int unused) override;
    void Event_TransfersFinished() override;

    qint64 failedCount() const { return m_failed; }

private:
    struct Retry {
        UploadCURL *transfer;
        double due;
    };

    void send(const QString &name, const QVariant &value);
    void fail(UploadCURL *transfer, int result, const QString &text);
    void retryLater(UploadCURL *transfer, int result);
    bool isWaiting(qint64 id) const;
    void checkRunEnd();

    std::vector<std::unique_ptr<UploadCURL>> m_owned;
    QHash<UploadCURL *, int> m_tries;
    QHash<UploadCURL *, bool> m_loaded;
    QList<Retry> m_retries;
    struct Refusal {
        UploadCURL *transfer;
        int code;
        QString text;
    };
    QList<Refusal> m_refused;
    qint64 m_failed = 0;
    bool m_incompleteSent = false;
    bool m_emptyRunReported = false;
};
