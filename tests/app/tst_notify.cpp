/*
 * Checks that exceptions thrown in slots or posted from a worker thread reach the installed
 * handler through the main event loop. The handler's answer decides what follows: true lets the
 * loop go on, false ends it with an error code. Each test installs a handler, runs the loop under
 * a time limit and removes the handler again, because it is shared by the whole process and may
 * capture the test's locals.
 */
#include <gtest/gtest.h>

#include <thread>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include "TestSupport.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/UnhandledException.h"

namespace
{
// Runs the event loop until the code under test ends it; 99 when it has not
// after ten seconds.
int execWithinTenSeconds()
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    // The timer lives on the stack and is gone when the function returns, so a late timeout cannot
    // end the loop of a later test.
    watchdog.start(10000);
    return QCoreApplication::exec();
}
} // namespace

TEST(UnhandledException, AnExceptionFromASlotReachesTheHandlerWithItsTrace)
{
    QString seen;
    int calls = 0;
    UnhandledException::setHandler([&](std::exception_ptr error) {
        seen = UnhandledException::describe(error);
        ++calls;
        // Answering true does not stop the loop, so the handler quits it itself; quit() gives the
        // exit code 0 expected below.
        QCoreApplication::quit();
        return true;
    });
    TestSupport::throwFromSlot(IOException(QStringLiteral("boom"), 7), QStringLiteral("Timer.Action"));
    EXPECT_EQ(execWithinTenSeconds(), 0);
    EXPECT_EQ(calls, 1);
    // The description holds the type, message and error number, then the trace on a line of its
    // own.
    EXPECT_TRUE(seen.contains(QStringLiteral("IOException: boom (7)\r\nTimer.Action"))) << seen.toStdString();
    UnhandledException::setHandler({});
}

TEST(UnhandledException, AWorkerThreadsExceptionIsPostedToTheMainThread)
{
    Qt::HANDLE handledOn = nullptr;
    UnhandledException::setHandler([&](std::exception_ptr) {
        handledOn = QThread::currentThreadId();
        QCoreApplication::quit();
        return true;
    });
    std::thread worker([] {
        try {
            throw DatabaseException(QStringLiteral("locked"));
        } catch (...) {
            UnhandledException::post(std::current_exception());
        }
    });
    // The worker has ended before the loop starts, so the posted error must wait in the queue and
    // must not depend on the thread that raised it.
    worker.join();
    EXPECT_EQ(execWithinTenSeconds(), 0);
    EXPECT_EQ(handledOn, QThread::currentThreadId());
    UnhandledException::setHandler({});
}

TEST(UnhandledException, AHandlerThatAnswersFalseEndsTheEventLoopWithAnError)
{
    UnhandledException::setHandler([](std::exception_ptr) { return false; });
    QTimer::singleShot(0, [] { throw RuntimeException(QStringLiteral("fatal")); });
    // The 1 comes from the declined error; a loop that nobody ended would give 99.
    EXPECT_EQ(execWithinTenSeconds(), 1);
    UnhandledException::setHandler({});
}
