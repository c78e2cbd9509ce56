#include "RuntimeException.h"

RuntimeException::RuntimeException(const QString &message, int errorNumber)
    : m_message(message), m_what(message.toUtf8()), m_errorNumber(errorNumber)
{
}

RuntimeException::~RuntimeException() = default;

QString RuntimeException::typeName() const
{
    return QStringLiteral("RuntimeException");
}

const char *RuntimeException::what() const noexcept
{
    return m_what.constData();
}
