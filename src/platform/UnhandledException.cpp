/*
 * Reports exceptions nobody caught, through a replaceable handler with a plain log-and-stderr
 * report as fallback. post() queues the exception to the application's thread, where handle() runs
 * the handler and a false answer ends the event loop with exit code 1.
 */
#include "UnhandledException.h"

#include <cstdio>

#include <QCoreApplication>
#include <QMutex>

#include "RuntimeException.h"
#include "RuntimeExceptionPlus.h"

namespace
{
// Guards currentHandler, which any thread may set or copy.
QMutex handlerMutex;
UnhandledException::Handler currentHandler;

bool defaultHandler(std::exception_ptr error)
{
    const QString text = UnhandledException::describe(error);
    RuntimeExceptionPlus::DebugLog(QStringLiteral("Unhandled exception: ") + text);
    std::fprintf(stderr, "velmora: unhandled exception: %s\n",
        RuntimeExceptionPlus::maskSecrets(text).toLocal8Bit().constData());
    return true;
}
} // namespace

namespace UnhandledException
{
void setHandler(Handler handler)
{
    QMutexLocker lock(&handlerMutex);
    currentHandler = std::move(handler);
}

bool handle(std::exception_ptr error)
{
    Handler handler;
    {
        QMutexLocker lock(&handlerMutex);
        // The handler runs on a copy, outside the lock. QMutex is not recursive, so a handler that
        // called setHandler() or handle() would otherwise deadlock.
        handler = currentHandler;
    }
    try {
        return handler ? handler(error) : defaultHandler(error);
    } catch (...) {
        // The handler itself failed: fall back to the plain report.
        return defaultHandler(error);
    }
}

void post(std::exception_ptr error)
{
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application object there is no event loop to queue to, so the report is made at
    // once on the calling thread.
    if (!app) {
        defaultHandler(error);
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [error] {
            if (!handle(error))
                QCoreApplication::exit(1);
        },
        Qt::QueuedConnection);
}

QString describe(std::exception_ptr error)
{
    // An exception_ptr can only be examined by rethrowing it. The clauses are tried in order, from
    // the most detailed to the least.
    try {
        if (error)
            std::rethrow_exception(error);
        return QStringLiteral("(none)");
    } catch (const RuntimeException &ex) {
        return ex.typeName() + QStringLiteral(": ") + ex.message() + QStringLiteral(" (") +
            QString::number(ex.errorNumber()) + QStringLiteral(")") + RuntimeExceptionPlus::stackTrace(ex);
    } catch (const std::exception &ex) {
        return QString::fromUtf8(typeid(ex).name()) + QStringLiteral(": ") + QString::fromUtf8(ex.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}
} // namespace UnhandledException
