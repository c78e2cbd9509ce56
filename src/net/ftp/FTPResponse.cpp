#include "net/ftp/FTPResponse.h"

#include "net/ftp/FTPModule.h"

FTPResponse::FTPResponse(const QString &line)
{
    Parse(line);
}

FTPResponse::FTPResponse(qint64 code, const QString &message, bool partial)
{
    Create(code, message, partial);
}

void FTPResponse::Parse(const QString &line)
{
    const QString head = line.left(3);
    bool numeric = head.size() == 3;
    for (const QChar c : head)
        numeric = numeric && c.unicode() >= '0' && c.unicode() <= '9';
    if (!numeric) {
        m_partial = true;
        m_message = line;
        return;
    }
    m_code = head.toLongLong();
    const QString fourth = line.mid(3, 1);
    m_partial = fourth != QLatin1String(" ");
    // A line of exactly three digits has no separator and no message.
    m_message = fourth.isEmpty() ? QString() : FTPModule::GetAfter(line, fourth);
}

void FTPResponse::Create(qint64 code, const QString &message, bool partial)
{
    m_code = code;
    m_message = message;
    m_partial = partial;
}

QString FTPResponse::Text() const
{
    if (m_code == 0)
        return m_message;
    return QString::number(m_code) + (m_partial ? QLatin1Char('-') : QLatin1Char(' ')) + m_message;
}

QString FTPResponse::DataText() const
{
    QStringDecoder decoder(m_encoding);
    return decoder.decode(m_data);
}
