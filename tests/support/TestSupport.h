#pragma once

// Test support: a private home for every test program, a port where nothing
// listens, waiting on the event loop, files and test data.

#include <chrono>
#include <functional>
#include <memory>

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"

namespace TestSupport
{
// Points HOME, the XDG folders and every VELMORA_*_DIR override into a new
// temporary folder for as long as it lives, and puts the old values back.
class PrivateHome final
{
public:
    PrivateHome();
    ~PrivateHome();
    PrivateHome(const PrivateHome &) = delete;
    PrivateHome &operator=(const PrivateHome &) = delete;

    QString root() const { return m_dir.path(); }
    QString documents() const;
    QString preferences() const;
    QString applicationData() const;
    QString temporary() const;
    // The environment a child process needs to live in this home.
    QProcessEnvironment environment() const;

private:
    QTemporaryDir m_dir;
    QList<QPair<QByteArray, QByteArray>> m_saved;
    QList<QByteArray> m_unset;
};

// A port on 127.0.0.1 where nothing listens for as long as this lives: it is
// bound (so nobody else can take it) but never listening, so a connection to
// it is refused.
class ClosedPort final
{
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort &) = delete;
    ClosedPort &operator=(const ClosedPort &) = delete;

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by path.
    QString url(const QString &path = QStringLiteral("/")) const;

private:
    int m_socket = -1;
    quint16 m_port = 0;
};

// The whole content of a file; empty when it cannot be read.
QByteArray readFile(const QString &path);
// Makes the file's folder and writes bytes as the whole file. On failure the
// running test fails, naming the file, and the answer is false.
bool writeFile(const QString &path, const QByteArray &bytes = {});

// Runs the event loop until pred() is true or the time is up; returns pred().
bool waitFor(const std::function<bool()> &pred, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The source and build trees. They come from the environment ctest sets
// (VELMORA_SOURCE_DIR, VELMORA_BUILD_DIR) and otherwise from the build that
// made the test program, so a test program also runs bare.
QString sourceDir();
QString buildDir();
// A file or folder of test data, given relative to tests/ of the source tree:
// testData("crawl/engine/data/site.xml"), testData("data/schemas").
QString testData(const QString &relative);

// An outside program a test needs (found in PATH, /usr/sbin or /sbin), or
// empty when it is not installed.
QString findProgram(const QString &name);
// Empty when the program is there, else a message that names the Debian
// package to install.
QString missingProgram(const QString &name, const QString &debianPackage);
// The program's path; when it is missing, fails the running test with the
// message of missingProgram() and returns empty, so the caller returns.
QString requireProgram(const QString &name, const QString &debianPackage);

// The decoded value of a query key of a URL, or of a request target such as
// "/submit?a=1&b=2", as a receiver reads it.
QString queryValue(const QUrl &url, const QString &key);
QString queryValue(const QByteArray &target, const QString &key);

// Throws `error` from a slot on the next turn of the event loop, after
// Cascade has added `location` to its trace, as a handler in the program does:
// the road an unexpected error takes to the unhandled-exception handler.
template<typename Error>
void throwFromSlot(Error error, const QString &location)
{
    QTimer::singleShot(0, [error, location]() mutable {
        try {
            throw error;
        } catch (RuntimeException &e) {
            RuntimeExceptionPlus::Cascade(e, location);
        }
    });
}
} // namespace TestSupport
