// The receiving half of BasicHTTP: header block, status gate, redirects,
// bodies in memory or in a file, chunked decoding and completion.

#include "BasicHTTP.h"

#include <filesystem>
#include <utility>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QSslSocket>
#include <QUrl>

#include "core/NumberText.h"
#include "net/http/HTTPCookie.h"
#include "net/http/HTTPModule.h"

namespace
{
// A chunk-size line longer than this is not HTTP; the rest of the body is dropped.
constexpr qsizetype kMaxChunkLine = 4096;
// Fifteen hex digits already exceed any body this client can hold.
constexpr int kMaxChunkDigits = 15;

// Reads hex digits up to the first other character, so "1A" gives 1 * 16 + 10 = 26. A line without
// a leading digit gives 0, which both decoders take as the last chunk.
qint64 hexValue(QByteArrayView line)
{
    qint64 value = 0;
    int digits = 0;
    for (char c : line) {
        int d = 0;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        // Fifteen digits are 60 bits and fit a qint64; a sixteenth could overflow it, so reading
        // stops there.
        if (++digits > kMaxChunkDigits)
            break;
        value = value * 16 + d;
    }
    return value;
}

// Cuts a chunk extension off the size line: "1a ;x=1" becomes "1a".
QByteArray chunkSizeText(QByteArray line)
{
    const qsizetype semicolon = line.indexOf(';');
    if (semicolon >= 0) {
        line.truncate(semicolon);
        while (line.endsWith(' ') || line.endsWith('\t'))
            line.chop(1);
    }
    return line;
}

bool isHeadOnly(const QString &command)
{
    return command.compare(u"HEAD", Qt::CaseInsensitive) == 0 || command.compare(u"OPTIONS", Qt::CaseInsensitive) == 0;
}
} // namespace

// Bytes go straight to AddToFile once the header is read. Until then they collect in m_in, because
// a header block may arrive in several pieces.
void BasicHTTP::onDataAvailable()
{
    if (!Connected || !m_socket)
        return;
    touchWatchdog();
    // Handlers run inside the calls below may cancel or start another request, which changes
    // m_generation; the loop must then leave the new request's state alone.
    const quint64 generation = m_generation;
    const QByteArray data = m_socket->readAll();
    if (HeaderReceived) {
        AddToFile(data);
        return;
    }
    m_in += data;
    // Repeats because ParseHeader resets HeaderReceived after a 1xx answer, and the next block may
    // already be in m_in.
    while (!HeaderReceived && stillCurrent(generation)) {
        if (!readHeaderBlock())
            return;
    }
}

// Returns false when more bytes are needed or a handler ended the request. The first blank line
// found fixes EndLine for the whole block; CRLF, CR and LF must be set by then.
bool BasicHTTP::readHeaderBlock()
{
    if (EndLine.isEmpty()) {
        if (m_in.contains("\r\n\r\n"))
            EndLine = CRLF;
        else if (m_in.contains("\r\r"))
            EndLine = CR;
        else if (m_in.contains("\n\n"))
            EndLine = LF;
        else
            return false;
    }
    const QByteArray end = EndLine.toLatin1();
    const qsizetype p = m_in.indexOf(QByteArray(end + end));
    if (p < 0)
        return false;
    const QString block = QString::fromLatin1(m_in.left(p));
    // Removes the block and its blank line. With "HTTP/1.1 200 OK", CRLF, "A: b" and two CRLFs, p
    // is 21 and 25 bytes go, so m_in starts with the body.
    m_in.remove(0, p + 2 * end.size());
    // Must be set before ParseHeader, which clears it again for an interim answer.
    HeaderReceived = true;
    const quint64 generation = m_generation;
    Q_EMIT ProgressChange(QStringLiteral("Receiving Data..."));
    if (!stillCurrent(generation))
        return false;
    ParseHeader(block);
    return true;
}

// Decides what follows a header block: wait for another, fail, authorize, redirect, or receive the
// body. After each signal or callback that lets it go on, the generation is compared, since the
// handler may have replaced the request.
void BasicHTTP::ParseHeader(const QString &block)
{
    const quint64 generation = m_generation;
    const qsizetype firstEnd = EndLine.isEmpty() ? -1 : block.indexOf(EndLine);
    const QString statusLine = firstEnd < 0 ? block : block.left(firstEnd);
    const qint64 status = NumberText::leadingInteger(statusLine.split(u' ').value(1));
    httpStatus = status;

    if (status >= 100 && status < 200) {
        // An interim answer; the real header block follows.
        HeaderReceived = false;
        // The next block detects its own line ending.
        EndLine.clear();
        return;
    }

    HTTPHeaders headers;
    if (firstEnd >= 0)
        headers.Parse(block.mid(firstEnd + EndLine.size()), EndLine);

    // Cancel comes before the signals, so the handlers find the failed request already ended. A
    // 401 passes, because its WWW-Authenticate field is handled in the loop below.
    if (!((status >= 100 && status <= 399) || status == 401 || status == 0)) {
        Cancel();
        Q_EMIT ProtocolError(status, headers);
        Q_EMIT Cancelled();
        return;
    }

    QString target;
    for (int i = 1; i <= headers.Count(); ++i) {
        const QString name = headers.Field(i);
        const QString raw = headers.Value(i);
        const qsizetype semicolon = raw.indexOf(u';');
        // Drops parameters and quotes: "text/html; charset=utf-8" becomes "text/html". Set-Cookie
        // uses raw instead, since its attributes follow the semicolon.
        const QString value = HTTPModule::Unquote((semicolon < 0 ? raw : raw.left(semicolon)).trimmed()).trimmed();
        if (name.compare(u"Content-Type", Qt::CaseInsensitive) == 0) {
            Type = value;
        } else if (name.compare(u"Content-Length", Qt::CaseInsensitive) == 0) {
            Size = double(NumberText::leadingInteger(value));
            // A resumed answer announces only the remainder. With 1000 bytes present and a
            // Content-Length of 500, Size becomes 1500, comparable with FileSize, which counts the
            // old bytes too.
            if (ResumeSize > 0)
                Size += ResumeSize;
        } else if (name.compare(u"Content-Range", Qt::CaseInsensitive) == 0) {
            // Used only while no size is known: "bytes 1000-1499/1500" gives the full size 1500,
            // so ResumeSize is not added here.
            if (Size == 0)
                Size = double(
                    NumberText::leadingInteger(HTTPModule::GetAfter(value, QStringLiteral("/")).section(u'/', 0, 0)));
        } else if (name.compare(u"Location", Qt::CaseInsensitive) == 0) {
            if (status == 201 || (status >= 300 && status <= 399)) {
                if (value.contains(u"://") || value.startsWith(u"www.", Qt::CaseInsensitive)) {
                    target = value;
                } else {
                    QString base = OriginalURL;
                    // Without a scheme QUrl would read the host as part of the path, so the scheme
                    // of the current request is put in front before resolving.
                    if (!base.contains(u"://"))
                        base.prepend(m_requestSecure ? u"https://" : u"http://");
                    target = QUrl(base).resolved(QUrl(value)).toString(QUrl::FullyEncoded);
                }
            }
        } else if (name.compare(u"Transfer-Encoding", Qt::CaseInsensitive) == 0) {
            IsChunked = value.compare(u"chunked", Qt::CaseInsensitive) == 0;
        } else if (name.compare(u"Set-Cookie", Qt::CaseInsensitive) == 0) {
            auto cookie = std::make_shared<HTTPCookie>();
            if (cookie->Parse(raw, CookieDomain, CookiePath, ServerPath)) {
                Q_EMIT CookieReceived(cookie, cookie->Expired());
                if (!stillCurrent(generation))
                    return;
            }
        } else if (name.compare(u"Last-Modified", Qt::CaseInsensitive) == 0) {
            PageDate = value;
        } else if (name.compare(u"WWW-Authenticate", Qt::CaseInsensitive) == 0) {
            QString user;
            QString pass;
            // The handler fills in user and pass. Authorize then starts a new request, so the
            // remaining fields of this answer are not read.
            if (NeedAuthorization && NeedAuthorization(user, pass)) {
                Cancel();
                Authorize(user, pass);
                return;
            }
        }
    }

    const bool headOnly = isHeadOnly(Command) && status >= 200;
    Q_EMIT GotHeaders(status, headers, status < 200, headOnly);
    if (!stillCurrent(generation) || status < 200)
        return;

    // No body follows a HEAD answer, so the request ends here, before redirects are looked at. A
    // caller wanting the Location finds it in the headers of GotHeaders.
    if (isHeadOnly(Command)) {
        Command.clear();
        Cancel();
        return;
    }
    // The form has been delivered. For a 3xx it is kept at this point, because a 307 or 308 leaves
    // both Command and FormData in place for the next request.
    if (status < 300) {
        FormData.clear();
        Command.clear();
    }

    if (!target.isEmpty()) {
        if (!target.contains(u"://")) {
            Cancel();
            Q_EMIT BadRedirection(target);
            Q_EMIT Cancelled();
            return;
        }
        // A handler that returns true has dealt with the redirect, and the body of this answer is
        // received as usual. No handler, or false, means the redirect is followed.
        if (!(HandleRedirection && HandleRedirection(target))) {
            if (status == 301 || status == 302 || status == 303) {
                // The next request fetches the new place; it does not send the form again.
                Command.clear();
                FormData.clear();
            }
            Redirect(target);
            return;
        }
        if (!stillCurrent(generation))
            return;
    }

    // A server that ignores the Range field sends the whole file, and appending that to the bytes
    // already present would spoil the target. The check must stay ahead of the first AddToFile.
    if (ResumeSize > 0 && status != 206 && headers.Get(QStringLiteral("Content-Range")).isEmpty()) {
        Cancel();
        Q_EMIT OperationError(QStringLiteral("Server Doesn't Support Resuming"), true);
        Q_EMIT Cancelled();
        return;
    }

    // Mode 2 leaves the choice to the answer: "text/html" or a missing type is kept in memory
    // (Mode 0), while "image/png" goes to the file (Mode 1).
    if (Mode == 2) {
        if (Type.isEmpty() || Type.section(u'/', 0, 0).compare(u"text", Qt::CaseInsensitive) == 0) {
            File.clear();
            Mode = 0;
        } else {
            Mode = 1;
        }
        ViaGrab = true;
    }

    // Body bytes that came along with the header. m_in is emptied first, as handlers called from
    // AddToFile may start a request that fills it anew.
    if (!m_in.isEmpty())
        AddToFile(std::exchange(m_in, QByteArray()));
}

// Takes one piece of the body. In memory mode chunk framing stays in Buffer until FinishFile
// decodes it as a whole; in file mode it is removed here, so that only content is written.
void BasicHTTP::AddToFile(const QByteArray &data)
{
    const quint64 generation = m_generation;
    QByteArray piece = data;
    if (Mode == 1 && IsChunked) {
        piece.clear();
        decodeChunkedInto(data, piece);
    }
    Buffer += piece;
    if (Mode == 0) {
        Q_EMIT DataProgress(double(Buffer.size()), Size, double(piece.size()));
        if (stillCurrent(generation) && Size > 0 && double(Buffer.size()) >= Size)
            FinishFile();
    } else if (Mode == 1) {
        const double received = double(qint64(FileSize()));
        // More bytes than announced make the size useless. Zero means unknown, and the size then
        // no longer ends the download.
        if (received > Size)
            Size = 0;
        Q_EMIT DataProgress(received, Size, double(piece.size()));
        // Writes once Buffer reaches BufferSize, or earlier when the body is complete. With a Size
        // of 100000 and a BufferSize of 64000, a first 70000 bytes are written at once and the
        // last 30000 when the total matches.
        if (stillCurrent(generation) && (double(Buffer.size()) >= BufferSize || (Size > 0 && received == Size)))
            WriteToFile(false);
    }
}

// Appends Buffer to the file from writePath and finishes the download when the file reaches Size.
// An empty File counts as a failed write.
void BasicHTTP::WriteToFile(bool last)
{
    bool written = false;
    try {
        const QString target = File.isEmpty() ? QString() : writePath();
        if (!target.isEmpty()) {
            QFile file(target);
            if (file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(Buffer) == Buffer.size()) {
                file.close();
                // Checked after close(), because closing flushes the bytes QFile still holds.
                written = file.error() == QFileDevice::NoError;
            }
        }
        if (written) {
            // Must precede FinishFile and the signal, since FileSize would otherwise count these
            // bytes twice.
            Buffer.clear();
            if (Size > 0 && double(QFileInfo(target).size()) == Size)
                FinishFile();
            else
                Q_EMIT FileUpdated(File, last);
        }
    } catch (...) {
        // A failing handler of FileReceived or FileUpdated counts as a failed write.
        written = false;
    }
    if (!written) {
        Cancel();
        Q_EMIT OperationError(QStringLiteral("Unable to write to file!"), false);
        Q_EMIT Cancelled();
    }
}

// Puts the file in place before announcing it, so a FileReceived handler finds the complete
// target. Cancel runs before the result signals, so it must leave Type, File, Buffer and IsChunked
// untouched.
void BasicHTTP::FinishFile()
{
    if (Mode != 0 && !commitFile()) {
        Cancel();
        Q_EMIT OperationError(QStringLiteral("Unable to write to file!"), false);
        Q_EMIT Cancelled();
        return;
    }
    Q_EMIT ProgressChange(QStringLiteral("Download Complete!"));
    if (Connected)
        Cancel();
    else
        releaseWatchdog();
    if (Mode != 0)
        Q_EMIT FileReceived(Type, File, ViaGrab);
    else
        Q_EMIT PageReceived(Type, IsChunked ? ParseChunked(Buffer) : Buffer, ViaGrab);
}

// Counts written and waiting bytes together: 64000 in the file and 1500 in Buffer give 65500.
// Before the first write of a Download the file part is 0.
double BasicHTTP::FileSize() const
{
    if (File.isEmpty())
        return double(Buffer.size());
    const QString written = m_appendToTarget ? File : m_partialFile;
    return double((written.isEmpty() ? 0 : QFileInfo(written).size()) + Buffer.size());
}

// Creates the temporary file on the first call and returns the same name afterwards. An empty
// result means it could not be created.
QString BasicHTTP::writePath()
{
    if (m_appendToTarget)
        return File;
    if (m_partialFile.isEmpty()) {
        // Hidden, beside the target, so that the rename stays on one file system.
        const QFileInfo target(File);
        QTemporaryFile partial(target.absolutePath() + u"/." + target.fileName() + u".XXXXXX.part");
        // The QTemporaryFile object ends with this block, but the file must outlive it.
        partial.setAutoRemove(false);
        if (!partial.open())
            return {};
        m_partialFile = partial.fileName();
    }
    return m_partialFile;
}

bool BasicHTTP::commitFile()
{
    if (File.isEmpty() || m_appendToTarget)
        return true;
    // An empty body still makes an (empty) file.
    const QString partial = writePath();
    if (partial.isEmpty())
        return false;
    std::error_code error;
    // Replaces an existing target, which QFile::rename refuses to do. On failure m_partialFile
    // keeps its name, so discardPartialFile can still remove the file.
    std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(File).toStdString(), error);
    if (error)
        return false;
    m_partialFile.clear();
    return true;
}

// Does nothing after a successful commitFile, which has cleared the name.
void BasicHTTP::discardPartialFile()
{
    if (!m_partialFile.isEmpty())
        QFile::remove(std::exchange(m_partialFile, QString()));
}

// Decodes a complete body. In "4", CRLF, "Wiki", CRLF, "0" the data starts at 3 and the next size
// line at 3 + 4 + 2 = 9, where 0 ends it. A missing or unreadable size line also ends it, and what
// was decoded so far is returned.
QByteArray BasicHTTP::ParseChunked(const QByteArray &body) const
{
    QByteArray result;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype lineEnd = body.indexOf("\r\n", pos);
        const QByteArray line = lineEnd < 0 ? QByteArray() : body.mid(pos, lineEnd - pos);
        const qint64 size = hexValue(chunkSizeText(line));
        if (size <= 0)
            return result;
        pos += line.size() + 2;
        // The size is capped at the body length so that a huge claimed value cannot overflow pos.
        result += body.mid(pos, qsizetype(qMin<qint64>(size, body.size())));
        pos += qsizetype(qMin<qint64>(size, body.size())) + 2;
    }
}

// Decodes as bytes arrive; state, open line and remaining count live in members, so any split
// works: "1" in one read and "0" with CRLF in the next still give a chunk of 16. A new body needs
// the state back at Size.
void BasicHTTP::decodeChunkedInto(const QByteArray &data, QByteArray &out)
{
    qsizetype i = 0;
    while (i < data.size() && m_chunkState != ChunkState::Done) {
        switch (m_chunkState) {
        case ChunkState::Size:
        case ChunkState::DataEnd:
        case ChunkState::Trailer: {
            const qsizetype nl = data.indexOf('\n', i);
            const qsizetype end = nl < 0 ? data.size() : nl;
            m_chunkLine += data.mid(i, end - i);
            i = nl < 0 ? data.size() : nl + 1;
            // Keeps data without a line feed from growing m_chunkLine on and on.
            if (m_chunkLine.size() > kMaxChunkLine) {
                m_chunkState = ChunkState::Done;
                break;
            }
            if (nl < 0)
                break;
            QByteArray line = std::exchange(m_chunkLine, QByteArray());
            if (line.endsWith('\r'))
                line.chop(1);
            // The line end after chunk data is consumed as a line of its own before the next size
            // is read.
            if (m_chunkState == ChunkState::DataEnd) {
                m_chunkState = ChunkState::Size;
            } else if (m_chunkState == ChunkState::Trailer) {
                if (line.isEmpty())
                    m_chunkState = ChunkState::Done;
            } else {
                m_chunkLeft = hexValue(chunkSizeText(line));
                m_chunkState = m_chunkLeft > 0 ? ChunkState::Data : ChunkState::Trailer;
            }
            break;
        }
        case ChunkState::Data: {
            const qsizetype take = qsizetype(qMin<qint64>(m_chunkLeft, data.size() - i));
            out += data.mid(i, take);
            i += take;
            m_chunkLeft -= take;
            if (m_chunkLeft == 0)
                m_chunkState = ChunkState::DataEnd;
            break;
        }
        case ChunkState::Done:
            break;
        }
    }
}
