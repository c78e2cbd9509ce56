/*
 * Runs one HTTP request on a libcurl easy handle borrowed from the engine and reports it through
 * Qt signals. start() checks the request, sets the options and hands the transfer to the engine;
 * libcurl's callbacks then fill m_result and set pending flags, and complete() or fail() settles
 * the outcome. deliver(), called by the engine, turns the flags into signals. A transfer that was
 * added must leave the multi handle before releaseHandle() gives its easy handle back, so remove()
 * comes first. reuse() makes the object ready for another start().
 */
#include "HttpTransfer.h"

#include <cstdio>
#include <utility>

#include <QDir>
#include <QMetaMethod>
#include <QMutex>
#include <QRegularExpression>

#include "platform/RuntimeExceptionPlus.h"
#include "platform/http/HttpEngine.h"

namespace Http
{
namespace
{
constexpr QByteArrayView kSystemCaPath = "/etc/ssl/certs";
// The most a declared Content-Length reserves for the body at once; a larger
// body still grows as it arrives.
constexpr qint64 kMaxBodyReserve = 8 * 1024 * 1024;

// A line break would end the field early and turn the rest into a further header line; a NUL would
// cut the C string handed to libcurl.
bool validFieldText(QByteArrayView text)
{
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    }
    return true;
}

// "HTTP/1.1 404 Not Found" gives 404 and "HTTP/2 204" gives 204; a missing or non-numeric second
// part gives 0.
int parseStatus(const QByteArray &statusLine)
{
    const QList<QByteArray> parts = statusLine.split(' ');
    return parts.size() >= 2 ? parts.at(1).toInt() : 0;
}

// libcurl's verbose trace, printed through the masking of the debug log. The
// bodies are left out, as libcurl's own trace does.
int traceCallback(CURL *, curl_infotype type, char *data, size_t size, void *) noexcept
{
    if (type != CURLINFO_TEXT && type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
        return 0;
    try {
        const char *marker = type == CURLINFO_HEADER_IN ? "< " : type == CURLINFO_HEADER_OUT ? "> " : "* ";
        // Masked as a whole before the split, since one call can bring many header lines. `data`
        // has no terminating NUL, hence the explicit size.
        const QString text = maskTraceText(QString::fromLatin1(data, qsizetype(size)));
        for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString trimmed = line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line;
            if (!trimmed.isEmpty())
                std::fprintf(stderr, "%s%s\n", marker, trimmed.toLocal8Bit().constData());
        }
    } catch (...) {
        // A trace line is not worth ending a transfer for.
    }
    return 0;
}

QMutex g_trustedCaLock;
QString g_trustedCaFile;
} // namespace

void setTrustedCaFile(const QString &file)
{
    const QMutexLocker lock(&g_trustedCaLock);
    g_trustedCaFile = file;
}

QString trustedCaFile()
{
    const QMutexLocker lock(&g_trustedCaLock);
    return g_trustedCaFile;
}

QString maskTraceText(const QString &text)
{
    // Header fields that carry credentials or session state, masked by name
    // whatever their value looks like.
    static const QRegularExpression credentialField(
        QStringLiteral(R"((^|[\r\n])((?:proxy-)?authorization|cookie|set-cookie)([ \t]*:)[^\r\n]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = text;
    // "Cookie: a=1" becomes "Cookie: ****". The match stops before the line break, which the next
    // field needs as its own line start, so neighbouring fields are both found.
    masked.replace(credentialField, QStringLiteral("\\1\\2\\3 ****"));
    return RuntimeExceptionPlus::maskSecrets(masked);
}

QByteArray headerValue(const HeaderList &headers, QByteArrayView name)
{
    for (const auto &field : headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return field.second;
    }
    return {};
}

bool hasHeader(const HeaderList &headers, QByteArrayView name)
{
    for (const auto &field : headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

Transfer::Transfer(Request request, QObject *parent, Engine *engine)
    : QObject(parent), m_request(std::move(request)), m_engine(engine)
{
}

Transfer::~Transfer()
{
    abort();
}

// Works only from Idle, so a second call does nothing until reuse(). A refused request also ends
// with finished(), which fail() queues, so it is not emitted from inside start().
void Transfer::start()
{
    if (m_state != State::Idle)
        return;
    if (!m_engine)
        m_engine = Engine::instance();
    m_result.effectiveUrl = m_request.url.toString();
    m_state = State::Running;
    if (!setup())
        return;
    if (!m_engine->add(this)) {
        fail(Error::Internal, QStringLiteral("The HTTP engine could not take the request."));
        return;
    }
    if (m_request.stallTimeoutSec > 0) {
        m_activity.start();
        m_engine->watchStall();
    }
}

// The callbacks only note the time of the last byte; the engine's stall check
// looks at it now and then.
void Transfer::checkStall()
{
    if (m_state != State::Running || m_request.stallTimeoutSec <= 0)
        return;
    // A limit of 30 is 30000 ms; the cast keeps a large limit from overflowing int.
    if (m_activity.elapsed() < qint64(m_request.stallTimeoutSec) * 1000)
        return;
    if (m_engine)
        m_engine->remove(this);
    fail(Error::Timeout,
        QStringLiteral("No data received for %1 seconds from %2")
            .arg(m_request.stallTimeoutSec)
            .arg(m_request.url.toString()));
}

// Ends the transfer without finished(). An Idle transfer stays Idle and can still be started; a
// Finished one becomes Aborted too and loses its undelivered events. The engine may still list it
// as pending, and deliver() then finds nothing to send.
void Transfer::abort()
{
    if (m_state == State::Running && m_engine)
        m_engine->remove(this);
    releaseHandle();
    m_file.reset(); // the old file, if any, stays as it was
    if (m_state != State::Idle)
        m_state = State::Aborted;
    m_pendingConnected = m_pendingHeaders = m_pendingUpload = m_pendingFinished = false;
    m_pendingData.clear();
}

void Transfer::reuse(Request request)
{
    abort();
    // A deliver() whose slot called reuse() is still on the stack; the new number makes it stop.
    // The state alone would not tell, as it is Idle or Running again by then.
    ++m_generation;
    m_request = std::move(request);
    m_result = Result();
    m_state = State::Idle;
    m_file.reset();
    m_errorBuffer[0] = '\0';
    m_blockStatus = 0;
    m_blockHeaders.clear();
    m_headersFinal = false;
    m_blockWaiting = false;
    m_redirectsSeen = 0;
    m_contentLength = -1;
    m_writeFailure = Error::None;
    m_connectedSent = false;
    m_uploadNow = 0;
    m_uploadTotal = 0;
}

// On false, fail() has already settled the result, so start() only has to leave. The checks come
// before takeHandle(), so a refused request takes no handle.
bool Transfer::setup()
{
    const QUrl &url = m_request.url;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty()) {
        fail(Error::InvalidUrl, QStringLiteral("Not an http or https URL: %1").arg(url.toString()));
        return false;
    }
    for (const auto &field : std::as_const(m_request.headers)) {
        if (field.first.isEmpty() || field.first.contains(':') || !validFieldText(field.first) ||
            !validFieldText(field.second)) {
            fail(Error::InvalidUrl, QStringLiteral("Invalid request header: %1").arg(QString::fromLatin1(field.first)));
            return false;
        }
    }
    if (!validFieldText(m_request.userAgent)) {
        fail(Error::InvalidUrl, QStringLiteral("Invalid user agent"));
        return false;
    }
    if (!m_request.downloadFile.isEmpty()) {
        // Written beside the target and renamed over it only on success.
        m_file = std::make_unique<QSaveFile>(m_request.downloadFile);
        if (!m_file->open(QIODevice::WriteOnly)) {
            fail(Error::FileError,
                QStringLiteral("Cannot write %1: %2").arg(m_request.downloadFile, m_file->errorString()));
            return false;
        }
    }
    m_easy = m_engine->takeHandle();
    if (!m_easy) {
        fail(Error::Internal, QStringLiteral("libcurl could not make a transfer."));
        return false;
    }
    setupOptions();
    return true;
}

// The handle arrives with its options at their defaults, so only what differs is set. libcurl
// copies string options, so temporaries will do; the error buffer and the header list are used in
// place and must outlive the handle's use of them.
void Transfer::setupOptions()
{
    CURL *e = m_easy;
    curl_easy_setopt(e, CURLOPT_PRIVATE, this);
    curl_easy_setopt(e, CURLOPT_URL, m_request.url.toEncoded().constData());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Read once: looking the environment up takes a lock on every request.
    static const bool verbose = qEnvironmentVariableIsSet("VELMORA_CURL_VERBOSE");
    if (verbose) {
        curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, &traceCallback);
        curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
    }
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Holds redirects to the same two schemes: a Location with ftp: ends the transfer.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::writeCallback);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::headerCallback);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Transfer::prereqCallback);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, this);
    // The progress callback only reports uploads: other requests go without
    // libcurl calling it on every pass.
    if (m_request.method == Method::Post) {
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::progressCallback);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    }

    // Certificates and host names are always verified.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // The request's own file wins over the program-wide one, which is read at each start, so a
    // change counts from the next request on.
    const QString extraCaFile = m_request.extraCaFile.isEmpty() ? trustedCaFile() : m_request.extraCaFile;
    if (!extraCaFile.isEmpty()) {
        // The file replaces the default bundle; the system's hashed folder still counts.
        curl_easy_setopt(e, CURLOPT_CAINFO, QFile::encodeName(extraCaFile).constData());
        if (QDir(QString::fromLatin1(kSystemCaPath)).exists())
            curl_easy_setopt(e, CURLOPT_CAPATH, kSystemCaPath.data());
    }

    if (m_request.connectTimeoutMs > 0)
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(m_request.connectTimeoutMs));
    if (m_request.totalTimeoutSec > 0)
        curl_easy_setopt(e, CURLOPT_TIMEOUT, long(m_request.totalTimeoutSec));
    if (m_request.lowSpeedBytesPerSec > 0 && m_request.lowSpeedSec > 0) {
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, long(m_request.lowSpeedBytesPerSec));
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long(m_request.lowSpeedSec));
    }
    // Ends a reply whose declared length is over the limit; onWrite() counts the bytes of one that
    // declares none.
    if (m_request.maxBodySize > 0)
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_request.maxBodySize));
    if (m_request.followRedirects) {
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        // libcurl takes -1 as no limit, so a negative count becomes 0.
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(qMax(0, m_request.maxRedirects)));
    }

    HeaderList headers = m_request.headers;
    switch (m_request.method) {
    case Method::Get:
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        break;
    case Method::Head:
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        break;
    case Method::Post:
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // Set before COPYPOSTFIELDS, which copies this many bytes; without it the body would be
        // measured as a C string and cut at its first NUL.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_request.body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, m_request.body.constData());
        // No "Expect: 100-continue" pause before the body.
        if (!hasHeader(headers, "Expect"))
            headers.append({QByteArrayLiteral("Expect"), QByteArray()});
        break;
    }
    if (!m_request.userAgent.isEmpty())
        curl_easy_setopt(e, CURLOPT_USERAGENT, m_request.userAgent.constData());
    for (const auto &field : std::as_const(headers)) {
        // "Name;" sends a field with an empty value, "Name:" removes libcurl's own.
        const QByteArray line = field.second.isEmpty() && field.first.compare("Expect", Qt::CaseInsensitive) != 0
            ? QByteArray(field.first + ';')
            : QByteArray(field.first + ": " + field.second);
        m_headerList = curl_slist_append(m_headerList, line.constData());
    }
    if (m_headerList)
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, m_headerList);
}

// For a transfer in no multi handle: never added, or already removed. It queues a dispatch because
// it can run outside the engine's own; complete() needs none, as drive() dispatches right after
// collectFinished().
void Transfer::fail(Error error, const QString &text)
{
    releaseHandle();
    m_file.reset();
    m_state = State::Finished;
    m_result.error = error;
    m_result.errorText = text;
    m_pendingFinished = true;
    if (m_engine) {
        m_engine->schedule(this);
        m_engine->scheduleDispatch();
    }
}

void Transfer::complete(CURLcode code)
{
    if (m_engine)
        m_engine->remove(this);
    // A redirect that libcurl did not follow and that brought no body is still waiting; the end of
    // the transfer makes it the final response.
    if (code == CURLE_OK && m_blockWaiting && !m_headersFinal)
        markHeadersFinal();
    // Broken off before a final header block: the result gets the last status libcurl read, 0 if
    // none, and the fields gathered so far.
    if (!m_headersFinal) {
        long status = 0;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        m_result.httpStatus = int(status);
        m_result.headers = m_blockHeaders;
    }
    char *effective = nullptr;
    if (curl_easy_getinfo(m_easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        m_result.effectiveUrl = QString::fromUtf8(effective);

    Error error = errorFromCurl(code);
    // A body over the limit and a failed disk write reach libcurl as the same refusal;
    // m_writeFailure tells them apart.
    if (code == CURLE_WRITE_ERROR && m_writeFailure != Error::None)
        error = m_writeFailure;
    QString text;
    if (error == Error::TooLarge)
        text = QStringLiteral("The response is larger than %1 bytes.").arg(m_request.maxBodySize);
    else if (code != CURLE_OK)
        text = QString::fromUtf8(m_errorBuffer[0] ? m_errorBuffer : curl_easy_strerror(code));
    if (m_file) {
        // Only a complete body with a success status replaces the old file.
        const bool keep = error == Error::None && m_result.httpStatus >= 200 && m_result.httpStatus < 300;
        // A 404 page arrives without a transfer error, yet is thrown away here. commit() can
        // itself fail, which turns a good transfer into a FileError.
        if (!keep) {
            m_file->cancelWriting();
        } else if (!m_file->commit()) {
            error = Error::FileError;
            text = QStringLiteral("Cannot write %1: %2").arg(m_request.downloadFile, m_file->errorString());
        }
        m_file.reset();
    }
    releaseHandle();
    m_result.error = error;
    m_result.errorText = text;
    m_state = State::Finished;
    m_pendingFinished = true;
    if (m_engine)
        m_engine->schedule(this);
}

void Transfer::releaseHandle()
{
    // The handle goes first: its reset or cleanup ends its use of m_headerList, which may then be
    // freed.
    if (m_easy) {
        if (m_engine)
            m_engine->giveBackHandle(m_easy);
        else
            curl_easy_cleanup(m_easy);
        m_easy = nullptr;
    }
    if (m_headerList) {
        curl_slist_free_all(m_headerList);
        m_headerList = nullptr;
    }
}

// Sends the noted events in the order of a transfer's life. Each is cleared before its signal,
// since a slot may run an event loop that leads back here. A slot may also delete, abort or reuse
// the transfer, so gone() is asked before going on.
void Transfer::deliver()
{
    const QPointer<Transfer> self(this);
    const quint64 generation = m_generation;
    // `self` is tested first: once it is null, the members must not be read.
    const auto gone = [&] { return !self || m_state == State::Aborted || m_generation != generation; };
    if (m_pendingConnected) {
        m_pendingConnected = false;
        Q_EMIT connected();
        if (gone())
            return;
    }
    if (m_pendingHeaders) {
        m_pendingHeaders = false;
        Q_EMIT headersReceived(m_result.httpStatus, m_result.headers, m_result.effectiveUrl);
        if (gone())
            return;
    }
    if (m_pendingUpload) {
        m_pendingUpload = false;
        Q_EMIT uploadProgress(m_uploadNow, m_uploadTotal);
        if (gone())
            return;
    }
    if (!m_pendingData.isEmpty()) {
        const QByteArray chunk = std::exchange(m_pendingData, QByteArray());
        Q_EMIT dataReceived(chunk, m_result.bytesReceived, m_contentLength);
        if (gone())
            return;
    }
    if (m_pendingFinished) {
        m_pendingFinished = false;
        Q_EMIT finished(m_result);
    }
}

size_t Transfer::writeCallback(char *data, size_t size, size_t count, void *self) noexcept
{
    try {
        return static_cast<Transfer *>(self)->onWrite(data, size * count);
    } catch (...) {
        // Fewer bytes than were offered make libcurl end the transfer with CURLE_WRITE_ERROR.
        return 0;
    }
}

size_t Transfer::headerCallback(char *data, size_t size, size_t count, void *self) noexcept
{
    try {
        static_cast<Transfer *>(self)->onHeaderLine(QByteArray(data, qsizetype(size * count)));
    } catch (...) {
        return 0;
    }
    return size * count;
}

int Transfer::prereqCallback(void *self, char *, char *, int, int) noexcept
{
    auto *transfer = static_cast<Transfer *>(self);
    // libcurl calls this once a connection is ready and before each request goes out, so again
    // after a redirect; connected() is noted for the first one only.
    if (!transfer->m_connectedSent) {
        transfer->m_connectedSent = true;
        transfer->m_pendingConnected = true;
        if (transfer->m_engine)
            transfer->m_engine->schedule(transfer);
    }
    return CURL_PREREQFUNC_OK;
}

int Transfer::progressCallback(void *self, curl_off_t, curl_off_t, curl_off_t ulTotal, curl_off_t ulNow) noexcept
{
    auto *transfer = static_cast<Transfer *>(self);
    // Non-zero ends the transfer with CURLE_ABORTED_BY_CALLBACK.
    if (transfer->m_state != State::Running)
        return 1;
    if (ulNow != transfer->m_uploadNow && transfer->m_request.method == Method::Post) {
        transfer->noteActivity();
        transfer->m_uploadNow = ulNow;
        transfer->m_uploadTotal = ulTotal;
        transfer->m_pendingUpload = true;
        if (transfer->m_engine)
            transfer->m_engine->schedule(transfer);
    }
    return 0;
}

size_t Transfer::onWrite(const char *data, size_t length)
{
    if (m_state != State::Running)
        return 0;
    noteActivity();
    // Bodies of followed redirects never reach here, so this header is the final one.
    if (!m_headersFinal)
        markHeadersFinal();
    const auto len = qint64(length);
    // With a limit of 1000 and 900 bytes received, a chunk of 200 is refused whole, as 1100 is
    // over; a total of exactly 1000 passes.
    if (m_request.maxBodySize > 0 && m_result.bytesReceived + len > m_request.maxBodySize) {
        m_writeFailure = Error::TooLarge;
        return 0;
    }
    if (m_file) {
        if (m_file->write(data, len) != len) {
            m_writeFailure = Error::FileError;
            m_result.errorText = m_file->errorString();
            return 0;
        }
    } else {
        // Reserves on the first chunk, and only if more is to come. With no limit set, a declared
        // 20 MiB reserves 8 MiB.
        if (m_result.body.isEmpty() && m_contentLength > len)
            m_result.body.reserve(qsizetype(
                qMin(m_request.maxBodySize > 0 ? qMin(m_contentLength, m_request.maxBodySize) : m_contentLength,
                    kMaxBodyReserve)));
        m_result.body.append(data, len);
    }
    m_result.bytesReceived += len;
    // The chunks are copied and reported only when someone listens for them.
    static const QMetaMethod dataSignal = QMetaMethod::fromSignal(&Transfer::dataReceived);
    if (isSignalConnected(dataSignal)) {
        m_pendingData.append(data, len);
        if (m_engine)
            m_engine->schedule(this);
    }
    return length;
}

// A status line starts a new block and drops the fields of the one before, so after a redirect or
// a 100 answer only the latest response's fields remain.
void Transfer::onHeaderLine(QByteArray line)
{
    noteActivity();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith("HTTP/")) {
        m_blockStatus = parseStatus(line);
        m_blockHeaders.clear();
        m_blockWaiting = false;
        return;
    }
    if (line.isEmpty()) {
        endHeaderBlock();
        return;
    }
    if ((line.startsWith(' ') || line.startsWith('\t')) && !m_blockHeaders.isEmpty()) {
        // Obsolete line folding: the line continues the previous value.
        m_blockHeaders.last().second += ' ' + line.trimmed();
        return;
    }
    const qsizetype colon = line.indexOf(':');
    // Skips a line with no colon or with nothing before it. "A: b:c" splits at its first colon
    // into "A" and "b:c".
    if (colon <= 0)
        return;
    m_blockHeaders.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
}

void Transfer::endHeaderBlock()
{
    if (m_blockStatus < 200)
        return; // 1xx answers: the real one follows
    // 304 answers a conditional request and names no new place, so it is final.
    const bool redirect = m_blockStatus >= 300 && m_blockStatus < 400 && m_blockStatus != 304;
    // With maxRedirects at 2, the first two redirects wait and a third counts as final, the point
    // where libcurl ends with CURLE_TOO_MANY_REDIRECTS.
    if (m_request.followRedirects && redirect && hasHeader(m_blockHeaders, "Location") &&
        m_redirectsSeen < m_request.maxRedirects) {
        // libcurl follows it unless it is one that it keeps; the body or the end decides.
        ++m_redirectsSeen;
        m_blockWaiting = true;
        return;
    }
    markHeadersFinal();
}

// Copies the current block into the result and notes headersReceived(). It runs at the end of a
// block, at the first body bytes or at the end of the transfer, whichever first shows that this
// response is the last.
void Transfer::markHeadersFinal()
{
    m_headersFinal = true;
    m_blockWaiting = false;
    m_result.httpStatus = m_blockStatus;
    m_result.headers = m_blockHeaders;
    char *effective = nullptr;
    if (m_easy && curl_easy_getinfo(m_easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        m_result.effectiveUrl = QString::fromUtf8(effective);
    bool ok = false;
    // A missing or unreadable field leaves `ok` false, and the length stays unknown as -1.
    const qint64 length = headerValue(m_blockHeaders, "Content-Length").toLongLong(&ok);
    m_contentLength = ok ? length : -1;
    m_pendingHeaders = true;
    if (m_engine)
        m_engine->schedule(this);
}
} // namespace Http
