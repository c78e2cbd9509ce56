#pragma once

// The parallel upload queue: a multi handle with a waiting list, run after
// run (beginRun). The multi handle holds at most as many of the run's
// transfers as it may open connections. Each finished transfer of the run
// first refills the multi handle from the front of the waiting list, then is
// classed by its result code and reported to myCaller:
//   0                        FTP_FileUploaded
//   7, 9, 18, 55, 56         FTP_UploadErrorRetry, and the file goes back into
//                            the waiting list after a pause that grows with each
//                            try; after the third failed try it fails for good
//   2, 3, 28, 64             FTP_FatalError
//   67                       ServerInfo_LoginFailed
//   6                        ServerInfo_Error
//   1                        UnsupportedProtocol
//   60 (SFTP, unknown key)   SFTP_HostKeyQuestion: the file waits for the answer
//   60, 90 (FTPS)            FTP_CertificateQuestion: the file waits likewise
// Each class after the fatal one ends the run at once: every file not yet
// uploaded fails with that code, running transfers are stopped, and none is
// left without an outcome. A changed SFTP host key is fatal too, reported as
// such. Every file that fails for good is reported as FTP_UploadFailed (ID,
// localFile, error, ErrorMessage), a local file that cannot be read among
// them (code 26, never uploaded empty). A refused TYPE (17) fails its file and
// every later transfer of the run gets a connection of its own: libcurl keeps
// such a connection as if the type were set. Every run ends:
// FTP_UploadComplete when every file arrived, else FTP_UploadIncomplete with
// the number of files that did not.
//
// While a question is open no transfer starts; answerQuestion sends the
// files that waited for it again, or fails them and ends the run.

#include <functional>
#include <memory>
#include <vector>

#include <QHash>
#include <QList>
#include <QTimer>

#include "publish/CURLSMultiMBS.h"
#include "publish/messenger.h"

class UploadCURL;
class messenger;

class CURLMulti final : public CURLSMultiMBS
{
public:
    static constexpr int kMaxTries = 3;

    QList<UploadCURL *> FilesToUpload;
    messenger *myCaller = nullptr;
    qint64 TransfersDone = 0;
    qint64 TransfersTotal = -1;
    // Pause before the second try; the third waits twice as long.
    int RetryPauseMs = 1000;
    // Runs before each transfer of the run starts, again too: the owner puts
    // in what changed meanwhile (a certificate the user came to trust).
    std::function<void(UploadCURL &)> beforeStart;

    CURLMulti();
    ~CURLMulti() override;

    // A new run of `total` files: the last run's transfers and counters go.
    void beginRun(qint64 total);
    // The queue keeps every transfer of its run alive.
    UploadCURL *adopt(std::unique_ptr<UploadCURL> transfer);
    // Checks the file and adds the transfer to the multi handle; a file that
    // cannot be read is failed instead. The result of AddCURL.
    bool start(UploadCURL *transfer);
    // Fails a transfer that must not run, from the event loop, so that the
    // owner has finished its set-up first.
    void refuse(UploadCURL *transfer, int code, const QString &text);
    void AddToInternalQueue();
    // False when the file cannot be read. Its bytes are streamed later.
    bool ReadInFile(UploadCURL *transfer);
    void removeAllInQueue();
    // Ends the run now: every file not uploaded fails with `code` and `text`.
    void endRun(int code, const QString &text);
    void answerQuestion(bool accepted);
    bool isAsking() const { return m_asking != Question::None; }
    // No new transfer starts while paused; the running ones go on.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    // A run whose end has not come yet.
    bool isRunning() const { return TransfersTotal >= 0 && !m_endSent; }

    void Event_TransferFinished(CURLSMBS *curl, int result, int unused) override;
    void Event_TransfersFinished() override;

    qint64 failedCount() const { return m_failed; }
    // Transfers of the run in the multi handle now.
    qint64 ownedRunning() const;
    bool owns(const CURLSMBS *curl) const;

private:
    enum class Question { None, Certificate, HostKey };
    struct Retry {
        UploadCURL *transfer;
        double due;
    };
    struct Refusal {
        UploadCURL *transfer;
        int code;
        QString text;
    };

    void send(TransferMessage message, const QVariant &value);
    void fail(UploadCURL *transfer, int result, const QString &text);
    void retryLater(UploadCURL *transfer, int result);
    void scheduleRetries();
    void moveDueRetries();
    bool isWaiting(qint64 id) const;
    bool addTransfer(UploadCURL *transfer);
    void ask(Question question, UploadCURL *transfer, int result);
    // True when the finished transfer waits for (or has had) an answer.
    bool handleTrust(UploadCURL *transfer, int result);
    void fatal(TransferMessage message, const QVariant &value, UploadCURL *transfer, int result, const QString &text);
    void flushRefusals();
    void checkRunEnd();

    std::vector<std::unique_ptr<UploadCURL>> m_owned;
    std::vector<std::unique_ptr<UploadCURL>> m_retired;
    QTimer m_retireTimer;
    QHash<UploadCURL *, int> m_tries;
    // How many trust questions had been answered yes when each transfer started.
    QHash<UploadCURL *, int> m_startedUnder;
    int m_trustAnswers = 0;
    QList<Retry> m_retries;
    QList<Refusal> m_refused;
    QList<UploadCURL *> m_waitingForAnswer;
    QTimer m_retryTimer;
    QTimer m_refusalTimer;
    qint64 m_failed = 0;
    bool m_endSent = false;
    bool m_ending = false;
    bool m_stopped = false;
    bool m_paused = false;
    bool m_freshConnections = false;
    Question m_asking = Question::None;
    int m_questionResult = 0;
    QString m_questionText;
};
