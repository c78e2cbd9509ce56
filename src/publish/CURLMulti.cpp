/*
 * Runs a batch of uploads through a libcurl multi handle and reports its progress as messages to
 * myCaller. beginRun() resets the counts, then files go in through start() or the FilesToUpload
 * queue, which AddToInternalQueue() drains up to the connection limit. Event_TransferFinished()
 * sorts each result into success, a later retry, a trust question, a failure of that file or the
 * end of the run. The lists hold raw pointers into m_owned, so a transfer has to be adopted first
 * and lives until the next run. checkRunEnd() sends the closing message once successes and
 * failures add up to the total given at the start.
 */
#include "CURLMulti.h"

#include <curl/curl.h>

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QVariantMap>

#include "publish/UploadCURL.h"
#include "publish/messenger.h"

namespace
{
QVariantMap fileValue(const UploadCURL &transfer)
{
    QVariantMap value;
    value.insert(QStringLiteral("ID"), transfer.ID);
    value.insert(QStringLiteral("localFile"), transfer.myFile);
    return value;
}

// Tells a host key problem from a certificate problem, since both can arrive under the same
// libcurl code. The colon matters: "SFTP:" matches, "ftps:" does not.
bool isSftp(const UploadCURL &transfer)
{
    return transfer.OptionURL().startsWith(QLatin1String("sftp:"), Qt::CaseInsensitive);
}
} // namespace

CURLMulti::CURLMulti()
{
    m_retryTimer.setSingleShot(true);
    // The timer is single-shot and set for the earliest retry only, so it has to be set again for
    // those that remain.
    QObject::connect(&m_retryTimer, &QTimer::timeout, [this] {
        moveDueRetries();
        scheduleRetries();
    });
    // With an interval of 0 the timer fires on the next pass of the event loop, after the code
    // that started it has returned.
    m_refusalTimer.setSingleShot(true);
    m_refusalTimer.setInterval(0);
    QObject::connect(&m_refusalTimer, &QTimer::timeout, [this] { flushRefusals(); });
    m_retireTimer.setSingleShot(true);
    m_retireTimer.setInterval(0);
    QObject::connect(&m_retireTimer, &QTimer::timeout, [this] { m_retired.clear(); });
}

CURLMulti::~CURLMulti()
{
    // The transfers go before the multi handle they may still be in.
    RemoveAll();
}

void CURLMulti::beginRun(qint64 total)
{
    // The lists go first: they hold raw pointers to the transfers given up below.
    removeAllInQueue();
    for (const std::unique_ptr<UploadCURL> &transfer : m_owned)
        RemoveCURL(transfer.get());
    // Released from the event loop: a handler of the last run may be on the stack.
    for (std::unique_ptr<UploadCURL> &transfer : m_owned)
        m_retired.push_back(std::move(transfer));
    m_owned.clear();
    m_retireTimer.start();
    // Both maps are keyed by address. A new transfer may get the address of a released one and
    // would inherit its tries and trust count if they were kept.
    m_tries.clear();
    m_startedUnder.clear();
    m_trustAnswers = 0;
    m_failed = 0;
    TransfersDone = 0;
    // Has to match the number of files that will go through the run: with a total of 5 and only 4
    // files, 4 outcomes never reach 5 and no closing message is sent. A negative total means no
    // run, and then endRun() and checkRunEnd() do nothing.
    TransfersTotal = total;
    m_endSent = false;
    m_ending = false;
    m_stopped = false;
    m_paused = false;
    m_freshConnections = false;
    m_asking = Question::None;
    // A new run connects afresh.
    dropIdleConnections();
    // A run of no files ends too: no transfer would ever finish to say so.
    if (total == 0)
        m_refusalTimer.start();
}

// Takes ownership and returns a plain pointer for the lists. The transfer is kept after it
// finishes, so the pointer stays valid until the next beginRun() hands it to m_retired.
UploadCURL *CURLMulti::adopt(std::unique_ptr<UploadCURL> transfer)
{
    m_owned.push_back(std::move(transfer));
    return m_owned.back().get();
}

// Compares addresses only, so it can be asked about any transfer in the multi handle. A true
// answer is what makes the casts from CURLSMBS to UploadCURL in this class valid.
bool CURLMulti::owns(const CURLSMBS *curl) const
{
    for (const std::unique_ptr<UploadCURL> &transfer : m_owned) {
        if (transfer.get() == curl)
            return true;
    }
    return false;
}

// Both start() and the queue pass through here, so options that depend on the run are set before
// AddCURL().
bool CURLMulti::addTransfer(UploadCURL *transfer)
{
    if (m_freshConnections)
        transfer->setOptionFreshConnection(true);
    if (beforeStart)
        beforeStart(*transfer);
    // Written at each start, so a transfer sent again carries the current number of trust answers
    // and not the one of its first attempt.
    m_startedUnder.insert(transfer, m_trustAnswers);
    return AddCURL(transfer);
}

qint64 CURLMulti::ownedRunning() const
{
    qint64 running = 0;
    for (const CURLSMBS *curl : CURLs())
        running += owns(curl) ? 1 : 0;
    return running;
}

// Starts a transfer at once, without looking at the pause or the connection limit. An unreadable
// file also returns true, because its failure follows as a message; false means AddCURL() did not
// take the transfer and nothing was counted.
bool CURLMulti::start(UploadCURL *transfer)
{
    if (!ReadInFile(transfer)) {
        refuse(transfer, CURLE_READ_ERROR, QStringLiteral("Can't read upload file: ") + transfer->myFile);
        return true;
    }
    return addTransfer(transfer);
}

// Puts the failure off to the event loop, so the caller of start() does not get the failure
// message while still inside its own call.
void CURLMulti::refuse(UploadCURL *transfer, int code, const QString &text)
{
    m_refused.append({transfer, code, text});
    m_refusalTimer.start();
}

void CURLMulti::flushRefusals()
{
    while (!m_refused.isEmpty()) {
        // Taken out before fail() sends its message, since a handler may change the list; the loop
        // looks at it afresh each time.
        const Refusal refused = m_refused.takeFirst();
        fail(refused.transfer, refused.code, refused.text);
    }
    checkRunEnd();
}

// Opens the file only to learn whether it can be read, and closes it on return. A file that
// becomes unreadable later is caught by inputFailed() when the transfer ends.
bool CURLMulti::ReadInFile(UploadCURL *transfer)
{
    QFile file(transfer->myFile);
    if (!QFileInfo(transfer->myFile).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    // Text or not, the bytes go unchanged, streamed from the file.
    transfer->setInputFile(transfer->myFile);
    return true;
}

void CURLMulti::AddToInternalQueue()
{
    if (FilesToUpload.isEmpty() || m_paused || isAsking() || m_ending)
        return;
    // No more transfers in the multi handle than connections: libcurl would
    // hand a waiting transfer the connection of one that just ended before
    // its result is read here, and that connection may be one to drop (a
    // refused TYPE).
    const qint64 limit = qMax<qint64>(1, MaxTotalConnections());
    // With a limit of 3 and 2 running, one more file starts. A limit of 0 or less was raised to 1
    // above, so the queue still moves, one file at a time.
    while (!FilesToUpload.isEmpty() && ownedRunning() < limit) {
        UploadCURL *front = FilesToUpload.takeFirst();
        if (!ReadInFile(front)) {
            refuse(front, CURLE_READ_ERROR, QStringLiteral("Can't read upload file: ") + front->myFile);
            continue;
        }
        if (!addTransfer(front)) {
            // Back to its old place at the front; the next call tries it again, and stopping here
            // avoids looping on the same file.
            FilesToUpload.prepend(front);
            break;
        }
    }
}

void CURLMulti::removeAllInQueue()
{
    FilesToUpload.clear();
    m_retries.clear();
    m_refused.clear();
    m_waitingForAnswer.clear();
    m_retryTimer.stop();
}

// Holds back only new starts from the queue. Running transfers go on, and due retries still move
// into FilesToUpload, where they wait.
void CURLMulti::setPaused(bool paused)
{
    m_paused = paused;
    if (!paused)
        AddToInternalQueue();
}

void CURLMulti::send(TransferMessage message, const QVariant &value)
{
    if (myCaller)
        myCaller->SendMessage(message, value);
}

// Counts the failure and reports it, but does not look for the end of the run; callers do that
// afterwards through checkRunEnd(). Call it once for each transfer, or the sum in checkRunEnd()
// reaches the total too early.
void CURLMulti::fail(UploadCURL *transfer, int result, const QString &text)
{
    ++m_failed;
    QVariantMap value = fileValue(*transfer);
    value.insert(QStringLiteral("error"), qint64(result));
    value.insert(QStringLiteral("ErrorMessage"), text);
    send(TransferMessage::FTP_UploadFailed, value);
}

bool CURLMulti::isWaiting(qint64 id) const
{
    for (const UploadCURL *waiting : FilesToUpload) {
        if (waiting->ID == id)
            return true;
    }
    for (const Retry &retry : m_retries) {
        if (retry.transfer->ID == id)
            return true;
    }
    return false;
}

void CURLMulti::retryLater(UploadCURL *transfer, int result)
{
    const int tries = m_tries.value(transfer) + 1;
    m_tries.insert(transfer, tries);
    // The first attempt counts as a try: if kMaxTries were 3, a file would be sent again twice and
    // its third failure would be final.
    if (tries >= kMaxTries) {
        fail(transfer, result, transfer->LasterrorMessage());
        return;
    }
    QVariantMap value = fileValue(*transfer);
    value.insert(QStringLiteral("error"), qint64(result));
    send(TransferMessage::FTP_UploadErrorRetry, value);
    // Looked up after the message, so a file that its handler has already queued is not queued
    // twice.
    if (isWaiting(transfer->ID))
        return;
    // The pause grows with each try: if RetryPauseMs were 2000, the first failure would wait 2
    // seconds and the second 4.
    m_retries.append({transfer, UploadClock::nowSeconds() + double(RetryPauseMs) * tries / 1000.0});
    scheduleRetries();
}

void CURLMulti::scheduleRetries()
{
    if (m_retries.isEmpty()) {
        m_retryTimer.stop();
        return;
    }
    double first = m_retries.first().due;
    for (const Retry &retry : std::as_const(m_retries))
        first = qMin(first, retry.due);
    const double wait = qMax(0.0, first - UploadClock::nowSeconds());
    // The cast cuts off the fraction, so 1 is added to keep the timer from firing early: 1.2345
    // seconds gives 1234 and then 1235 ms.
    m_retryTimer.start(int(wait * 1000.0) + 1);
}

void CURLMulti::moveDueRetries()
{
    const double now = UploadClock::nowSeconds();
    for (qsizetype i = 0; i < m_retries.size();) {
        // takeAt() moves the next entry into position i, so i advances only when nothing was
        // taken.
        if (m_retries.at(i).due <= now)
            FilesToUpload.append(m_retries.takeAt(i).transfer);
        else
            ++i;
    }
    AddToInternalQueue();
}

// One question is open at a time. A transfer that fails while it is open just joins the waiting
// list and shares the answer.
void CURLMulti::ask(Question question, UploadCURL *transfer, int result)
{
    m_waitingForAnswer.append(transfer);
    if (isAsking())
        return;
    // Set before the message goes out, so a handler that answers from within it finds the question
    // open.
    m_asking = question;
    m_questionResult = result;
    m_questionText = transfer->LasterrorMessage();
    const QUrl address(transfer->OptionURL());
    QVariantMap value;
    value.insert(QStringLiteral("host"), address.host());
    // The number passed to port() is used only when the URL names no port of its own.
    value.insert(QStringLiteral("port"), qint64(address.port(question == Question::HostKey ? 22 : 21)));
    value.insert(QStringLiteral("ErrorMessage"), m_questionText);
    if (question == Question::HostKey) {
        value.insert(QStringLiteral("keyType"), transfer->hostKeyType());
        value.insert(QStringLiteral("keyBase64"), QString::fromLatin1(transfer->hostKeyBase64()));
        value.insert(QStringLiteral("fingerprint"), transfer->hostKeyFingerprint());
        send(TransferMessage::SFTP_HostKeyQuestion, value);
    } else {
        send(TransferMessage::FTP_CertificateQuestion, value);
    }
}

void CURLMulti::answerQuestion(bool accepted)
{
    if (!isAsking())
        return;
    // Emptied here so that endRun() does not find these transfers again and fail them a second
    // time after a refusal.
    const QList<UploadCURL *> waiting = std::exchange(m_waitingForAnswer, {});
    const int result = m_questionResult;
    const QString text = m_questionText;
    m_asking = Question::None;
    if (accepted) {
        // Transfers that started before this answer may still fail as these
        // did: they go again without asking.
        ++m_trustAnswers;
        // They go first, and the tries they spent do not count.
        for (auto it = waiting.crbegin(); it != waiting.crend(); ++it)
            FilesToUpload.prepend(*it);
        // Works only because m_asking was cleared above; the queue stands still while a question
        // is open. The waiting files were put in front in reverse, so A and B still go as A, then
        // B.
        AddToInternalQueue();
        return;
    }
    const QString refused = QStringLiteral("The server was not trusted: ") + text;
    for (UploadCURL *transfer : waiting)
        fail(transfer, result, refused);
    endRun(result, refused);
}

// Returns true when the failure has been dealt with here, and false when the caller should treat
// the result like any other.
bool CURLMulti::handleTrust(UploadCURL *transfer, int result)
{
    const bool trustFailure = result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_SSL_PINNEDPUBKEYNOTMATCH;
    // Example: A and B start with the count at 0, A fails and its question is accepted, making it
    // 1. B then fails with 0 < 1 and is sent again under 1; if it fails once more, 1 < 1 is false
    // and the user is asked. A changed host key never takes this path.
    if (trustFailure && transfer->hostKeyFinding() != TransferState::HostKey::Changed &&
        m_startedUnder.value(transfer) < m_trustAnswers) {
        FilesToUpload.prepend(transfer);
        AddToInternalQueue();
        return true;
    }
    if (result == CURLE_PEER_FAILED_VERIFICATION && isSftp(*transfer)) {
        switch (transfer->hostKeyFinding()) {
        case TransferState::HostKey::Unknown:
            ask(Question::HostKey, transfer, result);
            return true;
        case TransferState::HostKey::Changed: {
            const QString text =
                QStringLiteral("The server's identity changed: its host key (%1 %2) is not the one known_hosts "
                               "holds for it. Someone may be posing as the server.")
                    .arg(transfer->hostKeyType(), transfer->hostKeyFingerprint());
            QVariantMap value;
            value.insert(QStringLiteral("result"), qint64(result));
            value.insert(QStringLiteral("ErrorMessage"), text);
            fatal(TransferMessage::FTP_FatalError, value, transfer, result, text);
            return true;
        }
        // The key was not the problem, so the caller's switch ends the run with a fatal error for
        // this code.
        case TransferState::HostKey::Fine:
            return false;
        }
    }
    if ((result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_SSL_PINNEDPUBKEYNOTMATCH) && !isSftp(*transfer)) {
        ask(Question::Certificate, transfer, result);
        return true;
    }
    return false;
}

void CURLMulti::fatal(
    TransferMessage message, const QVariant &value, UploadCURL *transfer, int result, const QString &text)
{
    // The run is over from here: a handler of the message stopping it too
    // finds it ending.
    m_ending = true;
    send(message, value);
    fail(transfer, result, text);
    endRun(result, QStringLiteral("Not uploaded: ") + text);
    // If a handler of the message already stopped the run, endRun() returned at once. The failure
    // counted above may then be the last one, so the end is checked again.
    checkRunEnd();
}

void CURLMulti::endRun(int code, const QString &text)
{
    if (m_endSent || m_stopped || TransfersTotal < 0)
        return;
    // Set before any message goes out, so a handler that calls endRun() again returns at once.
    // m_ending also keeps the queue from starting files and late results from being handled.
    m_stopped = true;
    m_ending = true;
    m_retryTimer.stop();
    // Gathered into a local list before the members are cleared, because each unfinished file gets
    // its own failure message.
    QList<UploadCURL *> left = FilesToUpload;
    for (const Retry &retry : std::as_const(m_retries))
        left.append(retry.transfer);
    left.append(m_waitingForAnswer);
    for (CURLSMBS *curl : CURLs()) {
        if (owns(curl)) {
            RemoveCURL(curl);
            left.append(static_cast<UploadCURL *>(curl));
        }
    }
    for (const Refusal &refused : std::as_const(m_refused))
        left.removeAll(refused.transfer);
    removeAllInQueue();
    m_asking = Question::None;
    for (UploadCURL *transfer : std::as_const(left))
        fail(transfer, code, text);
    // Refusals still to come are failures of their own.
    flushRefusals();
}

void CURLMulti::Event_TransferFinished(CURLSMBS *curl, int result, int)
{
    if (!owns(curl) || m_ending)
        return;
    // libcurl keeps a connection whose TYPE was refused as if the type were
    // set: later files would go without TYPE. Each, the next one too, gets
    // a connection of its own.
    if (result == CURLE_FTP_COULDNT_SET_TYPE)
        m_freshConnections = true;
    // Has to come after the flag above: addTransfer() reads it, so the file started here already
    // gets a fresh connection.
    AddToInternalQueue();
    auto *transfer = static_cast<UploadCURL *>(curl);
    // Checked before the libcurl code, which may name some other error: a local read failure is
    // neither retried nor taken for a server problem.
    if (transfer->inputFailed()) {
        fail(transfer, CURLE_READ_ERROR, QStringLiteral("Can't read upload file: ") + transfer->myFile);
        checkRunEnd();
        return;
    }
    if (handleTrust(transfer, result)) {
        checkRunEnd();
        return;
    }
    switch (result) {
    case CURLE_OK: {
        QVariantMap value = fileValue(*transfer);
        value.insert(QStringLiteral("remotePath"), transfer->OptionURL());
        value.insert(QStringLiteral("fileLength"), quint64(QFileInfo(transfer->myFile).size()));
        send(TransferMessage::FTP_FileUploaded, value);
        ++TransfersDone;
        break;
    }
    case CURLE_UNSUPPORTED_PROTOCOL:
        fatal(TransferMessage::UnsupportedProtocol, QString(), transfer, result, transfer->LasterrorMessage());
        return;
    case CURLE_FAILED_INIT:
    case CURLE_URL_MALFORMAT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED: {
        QVariantMap value;
        value.insert(QStringLiteral("result"), qint64(result));
        value.insert(QStringLiteral("ErrorMessage"), transfer->LasterrorMessage());
        fatal(TransferMessage::FTP_FatalError, value, transfer, result, transfer->LasterrorMessage());
        return;
    }
    case CURLE_COULDNT_RESOLVE_HOST:
        fatal(TransferMessage::ServerInfo_Error, QString(), transfer, result, transfer->LasterrorMessage());
        return;
    case CURLE_LOGIN_DENIED:
        fatal(TransferMessage::ServerInfo_LoginFailed, QString(), transfer, result, transfer->LasterrorMessage());
        return;
    // These may pass, so the file is tried again after a pause while the rest of the run goes on.
    case CURLE_COULDNT_CONNECT:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_PARTIAL_FILE:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        retryLater(transfer, result);
        break;
    default:
        fail(transfer, result, transfer->LasterrorMessage());
        break;
    }
    checkRunEnd();
}

void CURLMulti::Event_TransfersFinished()
{
    if (m_ending)
        return;
    // Files are left and nothing holds them back, so the queue is started again; otherwise this
    // may be the end of the run.
    if (!FilesToUpload.isEmpty() && !m_paused && !isAsking()) {
        send(TransferMessage::FTP_PausePublish, QString());
        AddToInternalQueue();
        return;
    }
    checkRunEnd();
}

// May be called after any outcome: it does nothing until no work is left and the sum is reached.
// When the run is ending, the waiting lists no longer hold it open.
void CURLMulti::checkRunEnd()
{
    if (m_endSent || TransfersTotal < 0)
        return;
    if (!m_ending && (!FilesToUpload.isEmpty() || !m_retries.isEmpty() || !m_waitingForAnswer.isEmpty()))
        return;
    if (!m_refused.isEmpty())
        return;
    for (CURLSMBS *curl : CURLs()) {
        if (owns(curl))
            return;
    }
    if (TransfersDone + m_failed < TransfersTotal)
        return;
    // Set before sending, since a handler may call beginRun(), which clears it for the new run.
    // With a total of 5, five successes send the complete message; four and one failure send the
    // incomplete one with 1.
    m_endSent = true;
    if (TransfersDone == TransfersTotal)
        send(TransferMessage::FTP_UploadComplete, QString());
    else
        send(TransferMessage::FTP_UploadIncomplete, m_failed);
}
