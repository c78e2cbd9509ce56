#include "RuntimeExceptionPlus.h"

#include <algorithm>
#include <deque>

#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>

#include "RuntimeException.h"

Q_LOGGING_CATEGORY(lcDebugLog, "velmora.debuglog")

namespace
{
const QString kCrLf = QStringLiteral("\r\n");

struct DebugLogStore {
    QMutex mutex;
    std::deque<QString> entries; // front = newest
};

DebugLogStore &store()
{
    static DebugLogStore instance;
    return instance;
}

struct SecretStore {
    QMutex mutex;
    QStringList secrets;
};

SecretStore &secretStore()
{
    static SecretStore instance;
    return instance;
}

const QString kMask = QStringLiteral("****");
} // namespace

QString &RuntimeExceptionTrace::of(RuntimeException &ex)
{
    return ex.m_trace;
}

const QString &RuntimeExceptionTrace::of(const RuntimeException &ex)
{
    return ex.m_trace;
}

namespace RuntimeExceptionPlus
{
void Cascade(RuntimeException &ex, const QString &location)
{
    QString &trace = RuntimeExceptionTrace::of(ex);
    trace += kCrLf + location;
    if (std::current_exception())
        throw;
    // Not inside a handler: raise the object we were given.
    throw ex;
}

void Cascade(const QString &location)
{
    try {
        throw;
    } catch (RuntimeException &ex) {
        RuntimeExceptionTrace::of(ex) += kCrLf + location;
        throw;
    }
}

QString stackTrace(const RuntimeException &ex)
{
    return RuntimeExceptionTrace::of(ex);
}

void setStackTrace(RuntimeException &ex, const QString &trace)
{
    RuntimeExceptionTrace::of(ex) = trace;
}

void DebugLog(const QString &text)
{
    const QString masked = maskSecrets(text);
    QString printable = masked;
    printable.remove(QChar(0));
    qCDebug(lcDebugLog).noquote() << printable;

    DebugLogStore &s = store();
    QMutexLocker lock(&s.mutex);
    s.entries.push_front(masked);
    while (s.entries.size() > size_t(kDebugLogEntries))
        s.entries.pop_back();
}

QString GetDebugLog()
{
    DebugLogStore &s = store();
    QMutexLocker lock(&s.mutex);
    QString joined;
    bool first = true;
    for (const QString &entry : s.entries) {
        if (!first)
            joined += kCrLf;
        joined += entry;
        first = false;
    }
    return joined;
}

void ClearDebugLog()
{
    DebugLogStore &s = store();
    QMutexLocker lock(&s.mutex);
    s.entries.clear();
}

QString maskSecrets(const QString &text)
{
    // An FTP PASS command anywhere a line starts or after a "> " echo marker.
    static const QRegularExpression passCommand(
        QStringLiteral(R"((^|[\r\n]|>\s*)(PASS)[ \t]+[^\r\n]*)"), QRegularExpression::CaseInsensitiveOption);
    // key=value and key: value pairs whose key names a password, the key
    // perhaps quoted as in JSON, the value quoted with either quote (blanks
    // and escaped quotes inside) or running to a blank or separator.
    static const QRegularExpression passwordValue(
        QStringLiteral(
            R"((?<![A-Za-z0-9])(password|passwd|pwd|pass)(["']?\s*[=:]\s*)("(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*'|[^\s&;,"'<]+))"),
        QRegularExpression::CaseInsensitiveOption);
    // <password>value</password>, as XML answers and settings carry it.
    static const QRegularExpression passwordElement(
        QStringLiteral(R"((<(password|passwd|pwd|pass)(?:\s[^<>]*)?>)[^<]*(</\2\s*>))"),
        QRegularExpression::CaseInsensitiveOption);
    // HTTP credentials: the whole value of the header line.
    static const QRegularExpression authorizationHeader(
        QStringLiteral(R"(((?<![A-Za-z0-9-])(?:proxy-)?authorization\s*:[ \t]*)[^\r\n]+)"),
        QRegularExpression::CaseInsensitiveOption);
    // scheme://user:password@host
    static const QRegularExpression urlUserInfo(QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.-]*://[^\s:/@]*:)[^\s/@]+@)"));
    QString result = text;
    {
        // Known secrets first: a pattern below might mask only part of one.
        SecretStore &s = secretStore();
        QMutexLocker lock(&s.mutex);
        for (const QString &secret : std::as_const(s.secrets))
            result.replace(secret, kMask);
    }
    result.replace(passCommand, QStringLiteral("\\1\\2 ****"));
    result.replace(passwordElement, QStringLiteral("\\1****\\3"));
    result.replace(authorizationHeader, QStringLiteral("\\1****"));
    result.replace(passwordValue, QStringLiteral("\\1\\2****"));
    result.replace(urlUserInfo, QStringLiteral("\\1****@"));
    return result;
}

void registerSecret(const QString &secret)
{
    if (secret.isEmpty())
        return;
    SecretStore &s = secretStore();
    QMutexLocker lock(&s.mutex);
    if (!s.secrets.contains(secret)) {
        s.secrets.append(secret);
        // Longest first, so a secret that contains another is masked whole.
        std::sort(
            s.secrets.begin(), s.secrets.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    }
}

void forgetSecret(const QString &secret)
{
    SecretStore &s = secretStore();
    QMutexLocker lock(&s.mutex);
    s.secrets.removeAll(secret);
}
} // namespace RuntimeExceptionPlus
