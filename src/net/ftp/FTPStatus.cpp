/*
 * Looks up a named value, storing the caller's default when missing.
 */
#include "net/ftp/FTPStatus.h"

QVariant FTPStatus::Retrieve(const QString &key, const QVariant &defaultValue)
{
    auto it = m_values.find(key);
    if (it == m_values.end())
        it = m_values.insert(key, defaultValue);
    return it.value();
}
