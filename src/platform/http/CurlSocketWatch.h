#pragma once

// The sockets a libcurl multi handle asks to be watched
// (CURLMOPT_SOCKETFUNCTION), watched with QSocketNotifiers on the thread of
// `owner`: when one is ready, `drive` is called with the socket and
// CURL_CSELECT_IN or CURL_CSELECT_OUT, for curl_multi_socket_action.
//
// libcurl lets go of a kept-alive connection's socket between two transfers
// and takes it up again for the next: the notifiers of a socket it let go of
// stay, switched off, for the next socket of that number, and are never
// deleted while one of their signals may be running.

#include <curl/curl.h>

#include <functional>

#include <QHash>

class QObject;
class QSocketNotifier;

class CurlSocketWatch final
{
public:
    using Drive = std::function<void(curl_socket_t socket, int events)>;

    CurlSocketWatch(QObject *owner, Drive drive);
    ~CurlSocketWatch();
    CurlSocketWatch(const CurlSocketWatch &) = delete;
    CurlSocketWatch &operator=(const CurlSocketWatch &) = delete;

    // Installs the socket callback on `multi`; setMulti again for a new one.
    void setMulti(CURLM *multi);
    // Drops every watch: for a multi handle that goes.
    void clear();

private:
    struct Watch {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
    };

    static int callback(CURL *easy, curl_socket_t socket, int what, void *self, void *assigned) noexcept;
    void update(curl_socket_t socket, int what, Watch *watch);
    static void drop(Watch *watch, bool later);

    QObject *m_owner;
    Drive m_drive;
    CURLM *m_multi = nullptr;
    QHash<curl_socket_t, Watch *> m_active;
    // Watches of sockets libcurl does not watch now, by socket number.
    QHash<curl_socket_t, Watch *> m_idle;
};
