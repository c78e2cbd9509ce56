#include "CURLSMBS.h"

#include <cstring>
#include <mutex>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "publish/CURLSMultiMBS.h"

namespace
{
// A listing or a site file is small; more than this is not kept.
constexpr qsizetype kMaxOutputBytes = 16 * 1024 * 1024;

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString keyTypeName(curl_khtype type)
{
    switch (type) {
    case CURLKHTYPE_RSA1:
        return QStringLiteral("rsa1");
    case CURLKHTYPE_RSA:
        return QStringLiteral("ssh-rsa");
    case CURLKHTYPE_DSS:
        return QStringLiteral("ssh-dss");
    case CURLKHTYPE_ECDSA:
        return QStringLiteral("ecdsa-sha2");
    case CURLKHTYPE_ED25519:
        return QStringLiteral("ssh-ed25519");
    default:
        return QStringLiteral("unknown");
    }
}

// As ssh shows it: "SHA256:" and the unpadded Base64 of the key blob's digest.
QString fingerprint(const curl_khkey &key)
{
    const QByteArray blob =
        key.len == 0 ? QByteArray::fromBase64(QByteArray(key.key)) : QByteArray(key.key, qsizetype(key.len));
    const QByteArray digest = QCryptographicHash::hash(blob, QCryptographicHash::Sha256);
    return QStringLiteral("SHA256:") +
        QString::fromLatin1(digest.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals));
}

// The main thread's multi handle, for transfers started with PerformMT,
// stepped by a 10 ms timer while it has any. Goes with the application.
class MainThreadMulti final : public QObject, public CURLSMultiMBS
{
public:
    MainThreadMulti() : QObject(QCoreApplication::instance())
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            Perform();
            if (CURLs().isEmpty())
                m_timer.stop();
        });
    }
    void start(CURLSMBS *curl)
    {
        if (AddCURL(curl) && !m_timer.isActive())
            m_timer.start();
    }

private:
    QTimer m_timer;
};

MainThreadMulti *mainThreadMulti()
{
    static QPointer<MainThreadMulti> multi;
    if (!multi)
        multi = new MainThreadMulti;
    return multi;
}
} // namespace

CURLSMBS::CURLSMBS()
{
    initCurlOnce();
    m_easy = curl_easy_init();
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(m_easy, CURLOPT_READFUNCTION, &CURLSMBS::readCallback);
    curl_easy_setopt(m_easy, CURLOPT_READDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_SEEKFUNCTION, &CURLSMBS::seekCallback);
    curl_easy_setopt(m_easy, CURLOPT_SEEKDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &CURLSMBS::writeCallback);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFOFUNCTION, &CURLSMBS::progressCallback);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(m_easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "ftp,ftps,sftp");
    // Large writes per pass: a pass of the multi loop moves one buffer.
    curl_easy_setopt(m_easy, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024);
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
}

CURLSMBS::~CURLSMBS()
{
    if (m_multi)
        m_multi->RemoveCURL(this);
    curl_easy_cleanup(m_easy);
    curl_slist_free_all(m_quote);
    curl_slist_free_all(m_preQuote);
    curl_slist_free_all(m_postQuote);
}

void CURLSMBS::setOptionURL(const QString &url)
{
    m_url = url;
    curl_easy_setopt(m_easy, CURLOPT_URL, url.toUtf8().constData());
}

void CURLSMBS::setOptionUpload(bool upload)
{
    m_upload = upload;
    curl_easy_setopt(m_easy, CURLOPT_UPLOAD, upload ? 1L : 0L);
}

void CURLSMBS::setOptionUsername(const QString &name)
{
    curl_easy_setopt(m_easy, CURLOPT_USERNAME, name.toUtf8().constData());
}

void CURLSMBS::setOptionPassword(const QString &password)
{
    curl_easy_setopt(m_easy, CURLOPT_PASSWORD, password.toUtf8().constData());
}

void CURLSMBS::setOptionConnectionTimeout(long seconds)
{
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT, seconds);
}

void CURLSMBS::setOptionFTPCreateMissingDirs(long mode)
{
    curl_easy_setopt(m_easy, CURLOPT_FTP_CREATE_MISSING_DIRS, mode);
}

void CURLSMBS::setOptionFTPPort(const QString &port)
{
    curl_easy_setopt(m_easy, CURLOPT_FTPPORT, port.toUtf8().constData());
}

void CURLSMBS::setOptionUseSSL(long level)
{
    curl_easy_setopt(m_easy, CURLOPT_USE_SSL, level);
}

void CURLSMBS::setOptionSSLVerifyPeer(long verify)
{
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYPEER, verify);
}

void CURLSMBS::setOptionSSLVerifyHost(long verify)
{
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYHOST, verify);
}

void CURLSMBS::setOptionCAInfo(const QString &file)
{
    if (file.isEmpty())
        curl_easy_setopt(m_easy, CURLOPT_CAINFO, nullptr);
    else
        curl_easy_setopt(m_easy, CURLOPT_CAINFO, QFile::encodeName(file).constData());
}

void CURLSMBS::setOptionLowSpeed(long bytesPerSecond, long seconds)
{
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, bytesPerSecond);
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME, seconds);
}

void CURLSMBS::setOptionSSHKnownhosts(const QString &file)
{
    // libcurl adds an accepted key to the file but does not make its folder.
    QDir().mkpath(QFileInfo(file).absolutePath());
    curl_easy_setopt(m_easy, CURLOPT_SSH_KNOWNHOSTS, QFile::encodeName(file).constData());
    curl_easy_setopt(m_easy, CURLOPT_SSH_KEYFUNCTION, &CURLSMBS::keyCallback);
    curl_easy_setopt(m_easy, CURLOPT_SSH_KEYDATA, this);
}

void CURLSMBS::setOptionDirListOnly(bool namesOnly)
{
    curl_easy_setopt(m_easy, CURLOPT_DIRLISTONLY, namesOnly ? 1L : 0L);
}

void CURLSMBS::setOptionCustomRequest(const QString &request)
{
    if (request.isEmpty())
        curl_easy_setopt(m_easy, CURLOPT_CUSTOMREQUEST, nullptr);
    else
        curl_easy_setopt(m_easy, CURLOPT_CUSTOMREQUEST, request.toUtf8().constData());
}

void CURLSMBS::setList(curl_slist *&list, CURLoption option, const QStringList &commands)
{
    curl_slist *fresh = nullptr;
    for (const QString &command : commands) {
        // A command with a line break would smuggle in a second one.
        if (!command.isEmpty() && !command.contains(QLatin1Char('\r')) && !command.contains(QLatin1Char('\n')))
            fresh = curl_slist_append(fresh, command.toUtf8().constData());
    }
    curl_easy_setopt(m_easy, option, fresh);
    curl_slist_free_all(list);
    list = fresh;
}

void CURLSMBS::SetOptionQuote(const QStringList &list)
{
    setList(m_quote, CURLOPT_QUOTE, list);
}

void CURLSMBS::SetOptionPreQuote(const QStringList &list)
{
    setList(m_preQuote, CURLOPT_PREQUOTE, list);
}

void CURLSMBS::SetOptionPostQuote(const QStringList &list)
{
    setList(m_postQuote, CURLOPT_POSTQUOTE, list);
}

void CURLSMBS::ClearData()
{
    m_output.clear();
    m_lastError.clear();
}

void CURLSMBS::prepare()
{
    m_readOffset = 0;
    m_output.clear();
    m_lastError.clear();
    m_errorBuffer[0] = '\0';
    m_progressWaiting = false;
    m_failure = nullptr;
    if (m_upload)
        curl_easy_setopt(m_easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(m_input.size()));
}

void CURLSMBS::finish(CURLcode code)
{
    if (code != CURLE_OK)
        m_lastError = m_errorBuffer[0] ? QString::fromUtf8(m_errorBuffer) : QString::fromUtf8(curl_easy_strerror(code));
}

int CURLSMBS::Perform()
{
    prepare();
    const CURLcode code = curl_easy_perform(m_easy);
    finish(code);
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
    Event_Finished(int(code));
    return int(code);
}

int CURLSMBS::PerformMT()
{
    MainThreadMulti *multi = mainThreadMulti();
    multi->start(this);
    return m_multi == multi ? 0 : int(CURLE_FAILED_INIT);
}

void CURLSMBS::stopMT()
{
    if (m_multi == mainThreadMulti())
        m_multi->RemoveCURL(this);
}

void CURLSMBS::Event_Finished(int) { }

bool CURLSMBS::Event_Progress(qint64, qint64, qint64, qint64, double)
{
    return false;
}

bool CURLSMBS::Event_UnknownHostKey(const QString &, const QString &, const QString &)
{
    return false;
}

size_t CURLSMBS::readCallback(char *buffer, size_t size, size_t count, void *self) noexcept
{
    auto *me = static_cast<CURLSMBS *>(self);
    const qint64 left = me->m_input.size() - me->m_readOffset;
    const qint64 n = qMin<qint64>(left, qint64(size * count));
    if (n > 0) {
        std::memcpy(buffer, me->m_input.constData() + me->m_readOffset, size_t(n));
        me->m_readOffset += n;
    }
    return size_t(qMax<qint64>(n, 0));
}

int CURLSMBS::seekCallback(void *self, curl_off_t offset, int origin) noexcept
{
    auto *me = static_cast<CURLSMBS *>(self);
    if (origin != SEEK_SET || offset < 0 || offset > me->m_input.size())
        return CURL_SEEKFUNC_FAIL;
    me->m_readOffset = offset;
    return CURL_SEEKFUNC_OK;
}

size_t CURLSMBS::writeCallback(char *data, size_t size, size_t count, void *self) noexcept
{
    auto *me = static_cast<CURLSMBS *>(self);
    const size_t length = size * count;
    if (!me->m_collectOutput)
        return length;
    if (me->m_output.size() + qsizetype(length) > kMaxOutputBytes)
        return 0;
    try {
        me->m_output.append(data, qsizetype(length));
    } catch (...) {
        return 0;
    }
    return length;
}

int CURLSMBS::progressCallback(
    void *self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) noexcept
{
    auto *me = static_cast<CURLSMBS *>(self);
    if (me->m_multi) {
        const qint64 now[4] = {dltotal, dlnow, ultotal, ulnow};
        if (!me->m_progressWaiting && std::equal(now, now + 4, me->m_progress))
            return 0;
        std::copy(now, now + 4, me->m_progress);
        me->m_progressWaiting = true;
        return 0;
    }
    try {
        const double total = double(me->m_upload ? ultotal : dltotal);
        const double done = double(me->m_upload ? ulnow : dlnow);
        const double percent = total > 0 ? done * 100.0 / total : 0.0;
        return me->Event_Progress(dltotal, dlnow, ultotal, ulnow, percent) ? 1 : 0;
    } catch (...) {
        me->m_failure = std::current_exception();
        return 1;
    }
}

int CURLSMBS::keyCallback(
    CURL *, const curl_khkey *, const curl_khkey *foundKey, curl_khmatch match, void *self) noexcept
{
    auto *me = static_cast<CURLSMBS *>(self);
    switch (match) {
    case CURLKHMATCH_OK:
        return CURLKHSTAT_FINE;
    case CURLKHMATCH_MISMATCH:
        // A changed key may be a server in the middle: never accepted.
        return CURLKHSTAT_REJECT;
    default:
        break;
    }
    if (!foundKey)
        return CURLKHSTAT_REJECT;
    try {
        char *host = nullptr;
        curl_easy_getinfo(me->m_easy, CURLINFO_EFFECTIVE_URL, &host);
        const QString hostName = host ? QUrl(QString::fromUtf8(host)).host() : QString();
        if (me->Event_UnknownHostKey(hostName, keyTypeName(foundKey->keytype), fingerprint(*foundKey)))
            return CURLKHSTAT_FINE_ADD_TO_FILE;
    } catch (...) {
        me->m_failure = std::current_exception();
    }
    return CURLKHSTAT_REJECT;
}
