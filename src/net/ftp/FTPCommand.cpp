/*
 * Holds a command as a verb and a parameter and turns it into one line of text and back. The
 * constructors given a verb end in Create, while Parse replaces both parts and leaves the internal
 * flag as it was.
 */
#include "net/ftp/FTPCommand.h"

#include "net/ftp/FTPModule.h"

FTPCommand::FTPCommand(const QString &verb, const QString &parameter, bool internal) : m_internal(internal)
{
    Create(verb, parameter);
}

FTPCommand::FTPCommand(const QString &verb, qint64 number, bool internal)
    : FTPCommand(verb, QString::number(number), internal)
{
}

FTPCommand::FTPCommand(const QString &verb, bool internal) : FTPCommand(verb, QString(), internal) { }

void FTPCommand::Create(const QString &verb, const QString &parameter)
{
    m_command = verb;
    m_parameter = parameter;
}

void FTPCommand::Parse(const QString &text)
{
    // Only the first blank separates, so "RNFR my file" gives the verb "RNFR" and the parameter
    // "my file".
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        m_command = text;
        m_parameter.clear();
    } else {
        m_command = text.left(blank);
        m_parameter = text.mid(blank + 1);
    }
}

qint64 FTPCommand::Numeric() const
{
    return qint64(FTPModule::LeadingNumber(m_parameter));
}

QString FTPCommand::Text() const
{
    if (m_parameter.isEmpty())
        return m_command;
    return m_command + QLatin1Char(' ') + m_parameter;
}

bool FTPCommand::is(const char *verb) const
{
    return m_command.compare(QLatin1String(verb), Qt::CaseInsensitive) == 0;
}
