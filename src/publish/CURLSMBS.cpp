/*
 * Wraps one libcurl easy handle whose state object is shared with the transfer thread. The setters
 * write to the handle while it is idle; PerformMT passes the object to a multi handle, which calls
 * prepare before the thread gets the state and finish once the thread has reported a result. While
 * a transfer runs, libcurl's callbacks work on the shared state and not on this object, so the
 * object may be destroyed while the thread is still ending the transfer.
 */
#include "CURLSMBS.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "publish/CURLSMultiMBS.h"

// The callbacks get the raw state pointer because they run on the transfer thread, which holds its
// own shared_ptr to the state. The error buffer lies in the state for the same reason: libcurl
// writes to it during the transfer.
CURLSMBS::CURLSMBS() : m_state(std::make_shared<TransferState>())
{
    CURL *easy = m_state->easy;
    TransferState *state = m_state.get();
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, state->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &TransferThread::readCallback);
    curl_easy_setopt(easy, CURLOPT_READDATA, state);
    curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, &TransferThread::seekCallback);
    curl_easy_setopt(easy, CURLOPT_SEEKDATA, state);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &TransferThread::writeCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, state);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &TransferThread::progressCallback);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, state);
    // Without this libcurl does not call the progress callback.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    // A URL of another scheme fails with CURLE_UNSUPPORTED_PROTOCOL (1).
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp,ftps,sftp");
    // Large writes per wake-up of the transfer thread.
    curl_easy_setopt(easy, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
}

CURLSMBS::~CURLSMBS()
{
    // A transfer still running ends on its thread; the state it uses lives
    // on until then.
    if (m_multi)
        m_multi->RemoveCURL(this);
}

void CURLSMBS::setOptionURL(const QString &url)
{
    m_url = url;
    // libcurl copies string options, so the temporary bytes may go when the call returns.
    curl_easy_setopt(handle(), CURLOPT_URL, url.toUtf8().constData());
}

void CURLSMBS::setOptionUpload(bool upload)
{
    // Kept because prepare must know whether to announce a size, and raiseProgress which pair of
    // counts to read.
    m_upload = upload;
    curl_easy_setopt(handle(), CURLOPT_UPLOAD, upload ? 1L : 0L);
}

void CURLSMBS::setOptionUsername(const QString &name)
{
    curl_easy_setopt(handle(), CURLOPT_USERNAME, name.toUtf8().constData());
}

void CURLSMBS::setOptionPassword(const QString &password)
{
    curl_easy_setopt(handle(), CURLOPT_PASSWORD, password.toUtf8().constData());
}

void CURLSMBS::setOptionConnectionTimeout(long seconds)
{
    curl_easy_setopt(handle(), CURLOPT_CONNECTTIMEOUT, seconds);
}

void CURLSMBS::setOptionServerResponseTimeout(long seconds)
{
    curl_easy_setopt(handle(), CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
}

void CURLSMBS::setOptionFTPCreateMissingDirs(long mode)
{
    curl_easy_setopt(handle(), CURLOPT_FTP_CREATE_MISSING_DIRS, mode);
}

void CURLSMBS::setOptionFTPPort(const QString &port)
{
    curl_easy_setopt(handle(), CURLOPT_FTPPORT, port.toUtf8().constData());
}

void CURLSMBS::setOptionUseSSL(long level)
{
    curl_easy_setopt(handle(), CURLOPT_USE_SSL, level);
}

void CURLSMBS::setOptionSSLVerifyPeer(long verify)
{
    curl_easy_setopt(handle(), CURLOPT_SSL_VERIFYPEER, verify);
}

void CURLSMBS::setOptionSSLVerifyHost(long verify)
{
    curl_easy_setopt(handle(), CURLOPT_SSL_VERIFYHOST, verify);
}

void CURLSMBS::setOptionCAInfo(const QString &file)
{
    if (file.isEmpty())
        curl_easy_setopt(handle(), CURLOPT_CAINFO, nullptr);
    else
        curl_easy_setopt(handle(), CURLOPT_CAINFO, QFile::encodeName(file).constData());
}

void CURLSMBS::setOptionPinnedPublicKey(const QString &pin)
{
    // libcurl expects its own prefix before the digest: the pin "abc=" is passed as
    // "sha256//abc=". Null takes an earlier pin away.
    if (pin.isEmpty())
        curl_easy_setopt(handle(), CURLOPT_PINNEDPUBLICKEY, nullptr);
    else
        curl_easy_setopt(handle(), CURLOPT_PINNEDPUBLICKEY, (QStringLiteral("sha256//") + pin).toLatin1().constData());
}

void CURLSMBS::setOptionLowSpeed(long bytesPerSecond, long seconds)
{
    curl_easy_setopt(handle(), CURLOPT_LOW_SPEED_LIMIT, bytesPerSecond);
    curl_easy_setopt(handle(), CURLOPT_LOW_SPEED_TIME, seconds);
}

void CURLSMBS::setOptionFreshConnection(bool fresh)
{
    // The first option keeps the transfer off a pooled connection; without the second, its
    // connection would join the pool for a later transfer to take.
    curl_easy_setopt(handle(), CURLOPT_FRESH_CONNECT, fresh ? 1L : 0L);
    curl_easy_setopt(handle(), CURLOPT_FORBID_REUSE, fresh ? 1L : 0L);
}

void CURLSMBS::setOptionSSHKnownhosts(const QString &file)
{
    // The file is read by libcurl; lines are added by the engine (KnownHosts).
    QDir().mkpath(QFileInfo(file).absolutePath());
    curl_easy_setopt(handle(), CURLOPT_SSH_KNOWNHOSTS, QFile::encodeName(file).constData());
    // The callback leaves its finding in the state, where hostKeyFinding and the key getters read
    // it after the transfer.
    curl_easy_setopt(handle(), CURLOPT_SSH_KEYFUNCTION, &TransferThread::keyCallback);
    curl_easy_setopt(handle(), CURLOPT_SSH_KEYDATA, m_state.get());
}

void CURLSMBS::setOptionDirListOnly(bool namesOnly)
{
    curl_easy_setopt(handle(), CURLOPT_DIRLISTONLY, namesOnly ? 1L : 0L);
}

void CURLSMBS::setOptionCustomRequest(const QString &request)
{
    if (request.isEmpty())
        curl_easy_setopt(handle(), CURLOPT_CUSTOMREQUEST, nullptr);
    else
        curl_easy_setopt(handle(), CURLOPT_CUSTOMREQUEST, request.toUtf8().constData());
}

// `list` selects the state's slot that owns the commands. From {"", "NOOP"} a list of one entry is
// built; if no command is left, `fresh` stays null, which clears the option.
void CURLSMBS::setList(curl_slist *TransferState::*list, CURLoption option, const QStringList &commands)
{
    curl_slist *fresh = nullptr;
    for (const QString &command : commands) {
        // A command with a line break would smuggle in a second one.
        if (!command.isEmpty() && !command.contains(QLatin1Char('\r')) && !command.contains(QLatin1Char('\n')))
            fresh = curl_slist_append(fresh, command.toUtf8().constData());
    }
    // libcurl keeps the list's pointer and makes no copy, so the handle gets the new list before
    // the old one is freed, and the state must hold the new one.
    curl_easy_setopt(handle(), option, fresh);
    curl_slist_free_all((*m_state).*list);
    (*m_state).*list = fresh;
}

void CURLSMBS::SetOptionQuote(const QStringList &list)
{
    setList(&TransferState::quote, CURLOPT_QUOTE, list);
}

void CURLSMBS::SetOptionPreQuote(const QStringList &list)
{
    setList(&TransferState::preQuote, CURLOPT_PREQUOTE, list);
}

void CURLSMBS::SetOptionPostQuote(const QStringList &list)
{
    setList(&TransferState::postQuote, CURLOPT_POSTQUOTE, list);
}

// A file and in-memory data exclude each other: readCallback sends the data only when the file
// path is empty.
void CURLSMBS::setInputFile(const QString &path)
{
    m_state->inputFile = path;
    m_state->inputData.clear();
    m_inFileSize = QFileInfo(path).size();
}

void CURLSMBS::setInputData(const QByteArray &data)
{
    m_state->inputFile.clear();
    m_state->inputData = data;
    m_inFileSize = data.size();
}

// Only for an idle handle: writeCallback appends to the same output on the transfer thread.
void CURLSMBS::ClearData()
{
    m_state->output.clear();
    m_lastError.clear();
}

// AddCURL calls this before the thread gets the state, so the state has one user at a time.
void CURLSMBS::prepare()
{
    m_state->rewind();
    m_lastError.clear();
    // The file may have changed since setInputFile or since an earlier try, and the announced size
    // must match what will be read.
    if (!m_state->inputFile.isEmpty())
        m_inFileSize = QFileInfo(m_state->inputFile).size();
    // The cast matters: curl_easy_setopt is variadic and reads exactly a curl_off_t here.
    if (m_upload)
        curl_easy_setopt(handle(), CURLOPT_INFILESIZE_LARGE, curl_off_t(m_inFileSize));
}

void CURLSMBS::finish(CURLcode code)
{
    // rewind emptied the buffer before the start, so text in it belongs to this transfer. Without
    // any, libcurl's general text for the code is used.
    if (code != CURLE_OK) {
        m_lastError = m_state->errorBuffer[0] ? QString::fromUtf8(m_state->errorBuffer)
                                              : QString::fromUtf8(curl_easy_strerror(code));
    }
}

int CURLSMBS::PerformMT()
{
    CURLSMultiMBS *multi = m_engine ? m_engine : CURLSMultiMBS::mainThreadMulti();
    // AddCURL refuses a handle that is already in a multi handle; the caller then gets
    // CURLE_FAILED_INIT (2) and no event follows for this call.
    if (!multi->AddCURL(this))
        return int(CURLE_FAILED_INIT);
    return 0;
}

void CURLSMBS::stopMT()
{
    // RemoveCURL clears m_multi, so a second call does nothing, and a result already on its way
    // finds no transfer to match.
    if (m_multi)
        m_multi->RemoveCURL(this);
}

void CURLSMBS::Event_Finished(int) { }

bool CURLSMBS::Event_Progress(qint64, qint64, qint64, qint64, double)
{
    return false;
}
