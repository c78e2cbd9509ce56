#pragma once

// One reply line, or one complete reply, from an FTP server: the code (0 for
// a line without one), the message, whether more lines follow, and the data
// that arrived on the data connection with the reply.

#include <QByteArray>
#include <QString>
#include <QStringConverter>

#include <memory>

class FTPResponse
{
public:
    FTPResponse() = default;
    explicit FTPResponse(const QString &line);
    FTPResponse(qint64 code, const QString &message, bool partial);

    void Parse(const QString &line);
    void Create(qint64 code, const QString &message, bool partial);

    qint64 Code() const { return m_code; }
    void setCode(qint64 code) { m_code = code; }
    bool Partial() const { return m_partial; }
    void setPartial(bool partial) { m_partial = partial; }
    QString Message() const { return m_message; }
    void setMessage(const QString &message) { m_message = message; }
    // Raw bytes as the data connection delivered them (text mode: already
    // with the host's line ends); decode with the session's encoding.
    QByteArray Data() const { return m_data; }
    void setData(const QByteArray &data) { m_data = data; }
    // Data of a text-mode transfer carries the session's encoding.
    void setDataEncoding(QStringConverter::Encoding encoding) { m_encoding = encoding; }
    QStringConverter::Encoding DataEncoding() const { return m_encoding; }
    QString DataText() const;
    QString Text() const;

private:
    qint64 m_code = 0;
    bool m_partial = false;
    QString m_message;
    QByteArray m_data;
    QStringConverter::Encoding m_encoding = QStringConverter::Latin1;
};

using FTPResponsePtr = std::shared_ptr<FTPResponse>;
