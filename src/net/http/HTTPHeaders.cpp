/*
 * Keeps the fields in one list in arrival order, and Add, Combine and Parse all append to it. Get
 * and Remove share indexOf, so both act on the same first match when a name occurs twice. Parse
 * does not clear the list first; a caller that reuses an object must call Clear itself.
 */
#include "HTTPHeaders.h"

#include "net/http/HTTPModule.h"

void HTTPHeaders::Add(const QString &name, const QString &value)
{
    m_fields.append({name.trimmed(), value.trimmed()});
}

void HTTPHeaders::Clear()
{
    m_fields.clear();
}

void HTTPHeaders::Combine(const HTTPHeaders &other)
{
    m_fields.append(other.m_fields);
}

QString HTTPHeaders::Data() const
{
    QString out;
    for (const Entry &e : m_fields)
        out += e.name + u": " + e.value + u"\r\n";
    return out;
}

qsizetype HTTPHeaders::indexOf(const QString &name) const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString HTTPHeaders::Get(const QString &name) const
{
    const qsizetype i = indexOf(name);
    return i < 0 ? QString() : m_fields.at(i).value;
}

void HTTPHeaders::Parse(const QString &text, const QString &separator)
{
    // QString::split with an empty separator would cut between characters, so the text is then
    // taken as a single line.
    const QStringList lines = separator.isEmpty() ? QStringList {text} : text.split(separator);
    for (const QString &line : lines) {
        if (line.startsWith(u' ') || line.startsWith(u'\t')) {
            // A continuation with no field before it has nothing to extend and is dropped.
            if (!m_fields.isEmpty())
                m_fields.last().value = m_fields.last().value + u' ' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            m_fields.append({line, QString()});
        else
            m_fields.append({line.left(colon), HTTPModule::GetAfter(line, QStringLiteral(":")).trimmed()});
    }
}

void HTTPHeaders::Remove(const QString &name)
{
    const qsizetype i = indexOf(name);
    if (i >= 0)
        m_fields.removeAt(i);
}
