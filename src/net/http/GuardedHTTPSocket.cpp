/*
 * Puts one flag, m_willBeDestroyed, between the socket base and the owner. The base calls the
 * event handlers; while the flag is down they pass the event on or ask the owner's function, and
 * once it is up they stay silent or answer false. CloseTQM raises the flag and nothing here lowers
 * it, so the object stays mute even if another request is started on it.
 */
#include "GuardedHTTPSocket.h"

GuardedHTTPSocket::GuardedHTTPSocket(QObject *parent) : HTTPSecureSocket(parent) { }

GuardedHTTPSocket::~GuardedHTTPSocket()
{
    if (!m_willBeDestroyed)
        CloseTQM();
}

void GuardedHTTPSocket::CloseTQM()
{
    // Raised before the transfer is ended, so an event that arrives during the shutdown already
    // finds the guard shut.
    m_willBeDestroyed = true;
    if (IsConnected())
        Disconnect();
    Close();
}

bool GuardedHTTPSocket::Event_AuthenticationRequired(
    const QString &, const InternetHeaders &headers, QString &name, QString &password)
{
    // An unset std::function must be caught here, because calling an empty one throws
    // std::bad_function_call.
    if (m_willBeDestroyed || !AuthenticationRequired)
        return false;
    return AuthenticationRequired(headers, name, password);
}

void GuardedHTTPSocket::Event_Connected()
{
    if (!m_willBeDestroyed)
        passConnected();
}

void GuardedHTTPSocket::Event_DownloadComplete(
    const QString &url, qint64 status, const InternetHeaders &headers, const QString &file)
{
    if (!m_willBeDestroyed)
        Q_EMIT DownloadComplete(url, status, headers, file);
}

void GuardedHTTPSocket::Event_Error(qint64 code)
{
    if (!m_willBeDestroyed)
        passError(code);
}

void GuardedHTTPSocket::Event_HeadersReceived(const InternetHeaders &headers, qint64 status)
{
    if (!m_willBeDestroyed)
        Q_EMIT HeadersReceived(headers, status);
}

void GuardedHTTPSocket::Event_PageReceived(
    const QString &url, qint64 status, const InternetHeaders &headers, const QByteArray &content)
{
    if (!m_willBeDestroyed)
        Q_EMIT PageReceived(url, status, headers, content);
}

void GuardedHTTPSocket::Event_ReceiveProgress(qint64 received, qint64 total, const QByteArray &newData)
{
    if (!m_willBeDestroyed)
        Q_EMIT ReceiveProgress(received, total, newData);
}

bool GuardedHTTPSocket::Event_SendProgress(qint64 sent, qint64 left)
{
    if (m_willBeDestroyed || !SendProgress)
        return false;
    return SendProgress(sent, left);
}

void GuardedHTTPSocket::passConnected()
{
    Q_EMIT Connected();
}

void GuardedHTTPSocket::passError(qint64 code)
{
    Q_EMIT Error(code);
}
