#include "CURLMulti.h"

#include <curl/curl.h>

#include <QFile>
#include <QFileInfo>
#include <QVariantMap>

#include "publish/UploadCURL.h"
#include "publish/messenger.h"

CURLMulti::CURLMulti() = default;

CURLMulti::~CURLMulti()
{
    // The transfers go before the multi handle they may still be in.
    RemoveAll();
}

UploadCURL *CURLMulti::adopt(std::unique_ptr<UploadCURL> transfer)
{
    m_owned.push_back(std::move(transfer));
    return m_owned.back().get();
}

bool CURLMulti::start(UploadCURL *transfer)
{
    if (!ReadInFile(transfer)) {
        refuse(transfer, CURLE_READ_ERROR, QStringLiteral("Can't read upload file: ") + transfer->myFile);
        return true;
    }
    return AddCURL(transfer);
}

void CURLMulti::refuse(UploadCURL *transfer, int code, const QString &text)
{
    m_refused.append({transfer, code, text});
}

bool CURLMulti::ReadInFile(UploadCURL *transfer)
{
    if (m_loaded.value(transfer))
        return true;
    QFile file(transfer->myFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    QByteArray content = file.read(size);
    if (content.size() != size)
        return false;
    // Text or not, the bytes go unchanged: no line-end or charset conversion.
    transfer->setInputData(content);
    m_loaded.insert(transfer, true);
    return true;
}

void CURLMulti::AddToInternalQueue()
{
    if (FilesToUpload.isEmpty())
        return;
    // Tops the multi handle up to the first batch's size (2 x limit + 1)
    // rather than pulling limit + 1 at every end: that would soon hold nearly
    // every waiting file in memory at once.
    const qint64 batch = 2 * qMax<qint64>(0, MaxTotalConnections()) + 1;
    const qint64 attempts = qMin<qint64>(FilesToUpload.size(), qMax<qint64>(1, batch - CURLs().size()));
    for (qint64 i = 0; i < attempts && !FilesToUpload.isEmpty(); ++i) {
        UploadCURL *front = FilesToUpload.first();
        if (!ReadInFile(front)) {
            FilesToUpload.removeFirst();
            fail(front, CURLE_READ_ERROR, QStringLiteral("Can't read upload file: ") + front->myFile);
            continue;
        }
        if (AddCURL(front))
            FilesToUpload.removeFirst();
    }
}

void CURLMulti::removeAllInQueue()
{
    FilesToUpload.clear();
    m_retries.clear();
    m_refused.clear();
}

void CURLMulti::Perform()
{
    const double now = UploadClock::nowSeconds();
    bool moved = false;
    for (qsizetype i = 0; i < m_retries.size();) {
        if (m_retries.at(i).due <= now) {
            FilesToUpload.append(m_retries.takeAt(i).transfer);
            moved = true;
        } else {
            ++i;
        }
    }
    // Nothing running would refill the multi handle: start the retries here.
    if (moved && CURLs().isEmpty())
        AddToInternalQueue();
    while (!m_refused.isEmpty()) {
        const Refusal refused = m_refused.takeFirst();
        fail(refused.transfer, refused.code, refused.text);
        if (CURLs().isEmpty() && m_refused.isEmpty())
            checkRunEnd();
    }
    CURLSMultiMBS::Perform();
    // A publish of no files ends too: no transfer would ever finish to say so.
    if (TransfersTotal == 0 && !m_emptyRunReported) {
        m_emptyRunReported = true;
        send(QStringLiteral("FTP_UploadComplete"), QString());
    }
}

void CURLMulti::send(const QString &name, const QVariant &value)
{
    if (myCaller)
        myCaller->SendMessage(name, value);
}

void CURLMulti::fail(UploadCURL *transfer, int result, const QString &text)
{
    ++m_failed;
    // The content is not needed any more.
    transfer->setInputData({});
    m_loaded.remove(transfer);
    QVariantMap value;
    value.insert(QStringLiteral("ID"), transfer->ID);
    value.insert(QStringLiteral("localFile"), transfer->myFile);
    value.insert(QStringLiteral("error"), qint64(result));
    value.insert(QStringLiteral("ErrorMessage"), text);
    send(QStringLiteral("FTP_UploadFailed"), value);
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
    if (tries >= kMaxTries) {
        fail(transfer, result, transfer->LasterrorMessage());
        return;
    }
    QVariantMap value;
    value.insert(QStringLiteral("ID"), transfer->ID);
    value.insert(QStringLiteral("localFile"), transfer->myFile);
    value.insert(QStringLiteral("error"), qint64(result));
    send(QStringLiteral("FTP_UploadErrorRetry"), value);
    if (isWaiting(transfer->ID))
        return;
    m_retries.append({transfer, UploadClock::nowSeconds() + double(RetryPauseMs) * tries / 1000.0});
}

void CURLMulti::Event_TransferFinished(CURLSMBS *curl, int result, int)
{
    AddToInternalQueue();
    auto *transfer = static_cast<UploadCURL *>(curl);
    switch (result) {
    case CURLE_OK: {
        QVariantMap value;
        value.insert(QStringLiteral("ID"), transfer->ID);
        value.insert(QStringLiteral("remotePath"), transfer->OptionURL());
        value.insert(QStringLiteral("localFile"), transfer->myFile);
        value.insert(QStringLiteral("fileLength"), quint64(QFileInfo(transfer->myFile).size()));
        send(QStringLiteral("FTP_FileUploaded"), value);
        ++TransfersDone;
        transfer->setInputData({});
        m_loaded.remove(transfer);
        break;
    }
    case CURLE_UNSUPPORTED_PROTOCOL:
        send(QStringLiteral("UnsupportedProtocol"), QString());
        fail(transfer, result, transfer->LasterrorMessage());
        break;
    case CURLE_FAILED_INIT:
    case CURLE_URL_MALFORMAT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED: {
        QVariantMap value;
        value.insert(QStringLiteral("result"), qint64(result));
        value.insert(QStringLiteral("ErrorMessage"), transfer->LasterrorMessage());
        send(QStringLiteral("FTP_FatalError"), value);
        fail(transfer, result, transfer->LasterrorMessage());
        break;
    }
    case CURLE_COULDNT_RESOLVE_HOST:
        send(QStringLiteral("ServerInfo_Error"), QString());
        fail(transfer, result, transfer->LasterrorMessage());
        break;
    case CURLE_LOGIN_DENIED:
        send(QStringLiteral("ServerInfo_LoginFailed"), QString());
        fail(transfer, result, transfer->LasterrorMessage());
        break;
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
}

void CURLMulti::Event_TransfersFinished()
{
    if (!FilesToUpload.isEmpty()) {
        send(QStringLiteral("FTP_PausePublish"), QString());
        AddToInternalQueue();
        return;
    }
    checkRunEnd();
}

void CURLMulti::checkRunEnd()
{
    if (!FilesToUpload.isEmpty() || !m_retries.isEmpty() || !m_refused.isEmpty() || !CURLs().isEmpty())
        return;
    if (TransfersDone == TransfersTotal) {
        send(QStringLiteral("FTP_UploadComplete"), QString());
    } else if (!m_incompleteSent && TransfersDone + m_failed >= TransfersTotal) {
        m_incompleteSent = true;
        send(QStringLiteral("FTP_UploadIncomplete"), m_failed);
    }
}
