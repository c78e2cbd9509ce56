/*
 * Turns libcurl's wishes to watch sockets into QSocketNotifiers and reports ready sockets to the
 * drive function. libcurl calls callback(), which forwards to update(); a Watch moves between
 * m_active and m_idle as libcurl takes up and lets go of its socket, so notifiers are reused.
 * setMulti() has to come before transfers run, since update() needs the multi handle.
 */
#include "platform/http/CurlSocketWatch.h"

#include <QObject>
#include <QSocketNotifier>

CurlSocketWatch::CurlSocketWatch(QObject *owner, Drive drive) : m_owner(owner), m_drive(std::move(drive)) { }

CurlSocketWatch::~CurlSocketWatch()
{
    clear();
}

void CurlSocketWatch::setMulti(CURLM *multi)
{
    m_multi = multi;
    curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &CurlSocketWatch::callback);
    curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
}

void CurlSocketWatch::drop(Watch *watch, bool later)
{
    for (QSocketNotifier *n : {watch->read, watch->write}) {
        if (!n)
            continue;
        if (later)
            n->deleteLater();
        else
            delete n;
    }
    delete watch;
}

void CurlSocketWatch::clear()
{
    for (Watch *watch : std::as_const(m_active))
        drop(watch, true);
    for (Watch *watch : std::as_const(m_idle))
        drop(watch, true);
    m_active.clear();
    m_idle.clear();
}

int CurlSocketWatch::callback(CURL *, curl_socket_t socket, int what, void *self, void *assigned) noexcept
{
    try {
        static_cast<CurlSocketWatch *>(self)->update(socket, what, static_cast<Watch *>(assigned));
    } catch (...) {
        return -1;
    }
    return 0;
}

void CurlSocketWatch::update(curl_socket_t socket, int what, Watch *watch)
{
    if (what == CURL_POLL_REMOVE) {
        if (!watch)
            return;
        // This can run inside a signal of one of these notifiers, through m_drive, so they are
        // switched off, not deleted.
        for (QSocketNotifier *n : {watch->read, watch->write}) {
            if (n)
                n->setEnabled(false);
        }
        m_active.remove(socket);
        // A watch already idle under this number would be lost by the insert below.
        if (Watch *stale = m_idle.take(socket))
            drop(stale, true);
        m_idle.insert(socket, watch);
        return;
    }
    // Null means libcurl has no pointer for this socket yet; curl_multi_assign stores one, which
    // later calls bring back as `assigned`.
    if (!watch) {
        watch = m_idle.take(socket);
        if (!watch)
            watch = new Watch;
        m_active.insert(socket, watch);
        curl_multi_assign(m_multi, socket, watch);
    }
    const bool wantRead = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool wantWrite = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    if (wantRead && !watch->read) {
        watch->read = new QSocketNotifier(qintptr(socket), QSocketNotifier::Read, m_owner);
        QObject::connect(
            watch->read, &QSocketNotifier::activated, m_owner, [this, socket] { m_drive(socket, CURL_CSELECT_IN); });
    }
    if (wantWrite && !watch->write) {
        watch->write = new QSocketNotifier(qintptr(socket), QSocketNotifier::Write, m_owner);
        QObject::connect(
            watch->write, &QSocketNotifier::activated, m_owner, [this, socket] { m_drive(socket, CURL_CSELECT_OUT); });
    }
    // A change from INOUT to IN switches the write notifier off; a socket that stays writable
    // would otherwise signal over and over.
    if (watch->read)
        watch->read->setEnabled(wantRead);
    if (watch->write)
        watch->write->setEnabled(wantWrite);
}
