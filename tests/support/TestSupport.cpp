/*
 * Gives test programs a throw-away home, a port that refuses connections, and helpers for files,
 * waiting, finding programs and reading URL queries. PrivateHome makes a folder that carries the
 * process id, clears away those of ended processes, and points the environment into its own until
 * the destructor puts the old values back. Failures to bind a port, write a file or find a
 * required program are recorded as gtest failures without stopping the test, so callers still get
 * a return value to check.
 */
#include "TestSupport.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace TestSupport
{
namespace
{
// The variables that PrivateHome saves and restores. Its table of values must name the same ones:
// a variable set there but missing here would keep its test value afterwards.
const char *const kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
    "XDG_RUNTIME_DIR", "VELMORA_DOCUMENTS_DIR", "VELMORA_PREFERENCES_DIR", "VELMORA_APPDATA_DIR", "VELMORA_TEMP_DIR"};

// What a test run leaves in the temporary folder is named
// "<prefix><pid>-...", so that a later run can tell a killed run's leftovers
// from those of a run still going (of this or another worktree).
QString runPrefix(const QString &prefix)
{
    return QDir::tempPath() + QLatin1Char('/') + prefix + QString::number(getpid()) + QLatin1Char('-');
}

void removeLeftoversOfEndedRuns(const QString &prefix)
{
    QDir temp(QDir::tempPath());
    const QFileInfoList entries = temp.entryInfoList(
        {prefix + QLatin1Char('*')}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        bool ok = false;
        // For "velmora-test-home-4321-AbCdEf" the text after the prefix is "4321-AbCdEf", and its
        // first section gives 4321.
        const qint64 pid = entry.fileName().mid(prefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
        // Names without a process id are left alone. Zero and negative numbers must not reach
        // kill(), where they stand for groups of processes.
        if (!ok || pid <= 0 || pid == getpid())
            continue;
        // Signal 0 delivers nothing and only tests whether the process exists; EPERM means that it
        // does, under another user. A process id that has been reused keeps the leftover until a
        // later run.
        if (::kill(pid_t(pid), 0) == 0 || errno == EPERM)
            continue; // still running
        // A symbolic link is removed itself, and the folder it points to is not entered.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

const QString kHomePrefix = QStringLiteral("velmora-test-home-");
} // namespace

PrivateHome::PrivateHome() : m_dir(runPrefix(kHomePrefix) + QStringLiteral("XXXXXX"))
{
    // This object's own folder exists by now; it survives because the current process id is
    // skipped.
    removeLeftoversOfEndedRuns(kHomePrefix);
    const QString home = m_dir.path();
    const QList<QPair<const char *, QString>> values = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + QStringLiteral("/.config")},
        {"XDG_DATA_HOME", home + QStringLiteral("/.local/share")},
        {"XDG_CACHE_HOME", home + QStringLiteral("/.cache")},
        {"XDG_STATE_HOME", home + QStringLiteral("/.local/state")},
        {"XDG_RUNTIME_DIR", home + QStringLiteral("/run")},
        {"VELMORA_DOCUMENTS_DIR", home + QStringLiteral("/Documents")},
        {"VELMORA_PREFERENCES_DIR", home + QStringLiteral("/.config")},
        {"VELMORA_APPDATA_DIR", home + QStringLiteral("/.local/share")},
        {"VELMORA_TEMP_DIR", home + QStringLiteral("/tmp")},
    };
    // Set and unset variables are kept apart, since restoring an unset one as empty would not be
    // the same state. This must come before the loop that overwrites them.
    for (const char *name : kVariables) {
        if (qEnvironmentVariableIsSet(name))
            m_saved.append({name, qgetenv(name)});
        else
            m_unset.append(name);
    }
    for (const auto &[name, value] : values) {
        QDir().mkpath(value);
        qputenv(name, QFile::encodeName(value));
    }
    // The runtime folder is meant for its owner alone, while mkpath() leaves the mode to the
    // umask.
    QFile::setPermissions(home + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

PrivateHome::~PrivateHome()
{
    for (const auto &[name, value] : m_saved)
        qputenv(name.constData(), value);
    for (const QByteArray &name : m_unset)
        qunsetenv(name.constData());
}

QString PrivateHome::documents() const
{
    return root() + QStringLiteral("/Documents");
}

QString PrivateHome::preferences() const
{
    return root() + QStringLiteral("/.config");
}

QString PrivateHome::applicationData() const
{
    return root() + QStringLiteral("/.local/share");
}

QString PrivateHome::temporary() const
{
    return root() + QStringLiteral("/tmp");
}

// A snapshot for child processes: it holds the values in force at the time of the call, and later
// changes to the environment do not reach it.
QProcessEnvironment PrivateHome::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : kVariables)
        env.insert(QString::fromLatin1(name), QString::fromLocal8Bit(qgetenv(name)));
    return env;
}

ClosedPort::ClosedPort()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname() then reads back into the same
    // structure.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // Bound without SO_REUSEADDR and never listening: no other socket can
    // bind the port, and a connection to it is refused.
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ADD_FAILURE() << "could not bind a port on 127.0.0.1: " << strerror(errno);
        return;
    }
    m_port = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

QString ClosedPort::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates missing parent folders and replaces earlier content. The flush makes a late write error
// show up here rather than when the file closes unnoticed.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
        file.write(bytes) == bytes.size() && file.flush())
        return true;
    ADD_FAILURE() << "could not write " << path.toStdString() << ": " << file.errorString().toStdString();
    return false;
}

// Runs the event loop between checks, so slots and timers of the code under test may fire inside
// this call. The condition is tested before any waiting and once more after the time is up, so a
// result that arrives in the last round still counts.
bool waitFor(const std::function<bool()> &pred, std::chrono::milliseconds timeout)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > timeout.count())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents() returns at once when nothing is pending; the pause keeps the loop from
        // using a whole core.
        QThread::msleep(2);
    }
    return true;
}

QString sourceDir()
{
    const QString set = qEnvironmentVariable("VELMORA_SOURCE_DIR");
    // The environment wins over the path compiled in; a variable that is set but empty counts as
    // not set.
    return set.isEmpty() ? QStringLiteral(VELMORA_TEST_SOURCE_DIR) : set;
}

QString buildDir()
{
    const QString set = qEnvironmentVariable("VELMORA_BUILD_DIR");
    return set.isEmpty() ? QStringLiteral(VELMORA_TEST_BUILD_DIR) : set;
}

QString testData(const QString &relative)
{
    return sourceDir() + QStringLiteral("/tests/") + relative;
}

QString findProgram(const QString &name)
{
    const QString inPath = QStandardPaths::findExecutable(name);
    if (!inPath.isEmpty())
        return inPath;
    // Daemons often live in these folders, which an ordinary user's PATH may leave out.
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

QString missingProgram(const QString &name, const QString &debianPackage)
{
    if (!findProgram(name).isEmpty())
        return {};
    return QStringLiteral("%1 is not installed: install the Debian package %2 (./scripts/install-deps.sh installs "
                          "every package the tests need)")
        .arg(name, debianPackage);
}

// Returns the program's path, or records a test failure and returns an empty string; the caller
// has to leave the test by itself.
QString requireProgram(const QString &name, const QString &debianPackage)
{
    const QString missing = missingProgram(name, debianPackage);
    if (!missing.isEmpty()) {
        ADD_FAILURE() << missing.toStdString();
        return {};
    }
    return findProgram(name);
}

QString queryValue(const QUrl &url, const QString &key)
{
    // Percent escapes are decoded, so "a%20b" gives "a b", but a plus sign stays a plus. A missing
    // key gives an empty string, and of repeated keys the first counts.
    return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded);
}

QString queryValue(const QByteArray &target, const QString &key)
{
    return queryValue(QUrl::fromEncoded("http://x" + target), key);
}

} // namespace TestSupport
