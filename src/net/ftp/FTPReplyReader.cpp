#include "net/ftp/FTPReplyReader.h"

#include <QStringDecoder>

FTPResponsePtr FTPReplyReader::next()
{
    for (;;) {
        const qsizetype end = m_input.indexOf("\r\n");
        if (end < 0)
            return nullptr;
        QStringDecoder decoder(m_encoding);
        const QString line = decoder.decode(m_input.left(end));
        m_input.remove(0, end + 2);
        auto parsed = std::make_shared<FTPResponse>(line);

        const bool closes = !parsed->Partial() && parsed->Code() != 0 && (!m_open || parsed->Code() == m_openCode);
        if (!closes) {
            if (!m_open && parsed->Code() != 0) {
                m_open = true;
                m_openCode = parsed->Code();
            }
            const bool ownCode = parsed->Code() == m_openCode && line.size() > 3 && line.at(3) == QLatin1Char('-');
            if (!m_message.isEmpty())
                m_message += QLatin1Char('\r');
            m_message += (ownCode || parsed->Code() == 0) ? parsed->Message() : line;
            continue;
        }
        if (!m_message.isEmpty()) {
            parsed->setMessage(m_message + QLatin1Char('\r') + parsed->Message());
            m_message.clear();
        }
        m_open = false;
        m_openCode = 0;
        return parsed;
    }
}

void FTPReplyReader::clear()
{
    m_input.clear();
    m_message.clear();
    m_open = false;
    m_openCode = 0;
}
