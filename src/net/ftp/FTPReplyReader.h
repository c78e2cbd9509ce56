#pragma once

// Assembles the replies of an FTP control connection from the bytes as they
// arrive: lines end at CR LF, and a multi-line reply ("NNN-" ...) ends only at
// a line that starts with its own code and a blank (RFC 959, 4.2). Lines are
// decoded in the session's encoding. A line that never ends is not an FTP
// reply: past kMaxLineBytes the reader gives up, so a hostile server cannot
// make it hold an unbounded buffer.

#include <QByteArray>
#include <QString>
#include <QStringConverter>

#include "net/ftp/FTPResponse.h"

class FTPReplyReader final
{
public:
    static constexpr qsizetype kMaxLineBytes = 1 << 20;

    void setEncoding(QStringConverter::Encoding encoding) { m_encoding = encoding; }
    void append(const QByteArray &bytes) { m_input.append(bytes); }
    // The next complete reply, or nullptr when none is complete yet.
    FTPResponsePtr next();
    // True once a line has grown past kMaxLineBytes without ending.
    bool overflowed() const { return m_input.size() > kMaxLineBytes && m_input.indexOf("\r\n") < 0; }
    // Forgets what was read, for a new connection or for bytes that arrived in
    // clear after the switch to TLS was agreed.
    void clear();

private:
    QByteArray m_input;
    QString m_message;
    qint64 m_openCode = 0;
    bool m_open = false;
    QStringConverter::Encoding m_encoding = QStringConverter::Latin1;
};
