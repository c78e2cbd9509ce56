/*
 * Adds to QApplication an orderly end on SIGTERM and SIGINT and a catch for exceptions from event
 * handlers. The signal handler only writes a byte into a socket pair; the notifier at the other
 * end closes the windows from the event loop. Pair and flag are file-wide because a signal handler
 * is given no object.
 */
#include "VelmoraApplication.h"

#include <atomic>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>

#include "platform/UnhandledException.h"

namespace
{
int signalPipe[2] = {-1, -1};
std::atomic<bool> terminating = false;

void onTerminationSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here: wake the event loop.
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}
} // namespace

VelmoraApplication::VelmoraApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setupSignalHandlers();
}

VelmoraApplication::~VelmoraApplication() = default;

void VelmoraApplication::setupSignalHandlers()
{
    // Without the pair no handler is installed and the signals keep their former action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    m_signalNotifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_signalNotifier, &QSocketNotifier::activated, this, [] {
        char byte;
        [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
        terminating = true;
        // Start-up may still open message boxes after this one: keep closing
        // them until the program has ended.
        auto *closer = new QTimer(QCoreApplication::instance());
        connect(closer, &QTimer::timeout, [] { QApplication::closeAllWindows(); });
        closer->start(50);
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    // Installed last, once the pipe is open. SA_RESTART lets interrupted system calls resume.
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// main asks before exec(), since a quit() made before the loop starts does not stop it.
bool VelmoraApplication::terminationRequested()
{
    return terminating;
}

bool VelmoraApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // exit(1) only asks the loop to return.
        if (!UnhandledException::handle(std::current_exception()))
            QCoreApplication::exit(1);
        return true;
    }
}
