/*
 * Reads, writes and deletes passwords in the desktop's credential store by turning QtKeychain's
 * asynchronous jobs into blocking calls. The public functions end up in run, which starts a job
 * and waits for its answer or the timeout; its three outcomes are then reduced to true or false.
 * The jobs share serviceName, which must be set before the first call.
 */
#include "mKeyChain.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include "platform/RuntimeExceptionPlus.h"

namespace mKeyChain
{
QString serviceName;
}

namespace
{
enum class Outcome { Done, NotFound, NoStore };

// Runs the job and waits for it; the job deletes itself once it has finished,
// also when it finishes after we stopped waiting.
Outcome run(QKeychain::Job *job, QByteArray *data = nullptr)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString errorText;
    // The loop is the connection's context object, so leaving run drops the connection; a job that
    // finishes after the timeout cannot write to locals that are gone.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *done) {
        finished = true;
        error = done->error();
        errorText = done->errorString();
        if (data && error == QKeychain::NoError) {
            if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done))
                *data = read->binaryData();
        }
        loop.quit();
    });
    QTimer::singleShot(mKeyChain::kJobTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // If the job finished inside start(), its quit() came before exec() and has no effect, so
    // waiting then would last until the timer fires.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        RuntimeExceptionPlus::DebugLog(QStringLiteral("Credential store: no answer in time"));
        return Outcome::NoStore;
    }
    if (error == QKeychain::NoError)
        return Outcome::Done;
    // Kept apart from NoStore, because keyChainAvailable counts a missing item as an answer.
    if (error == QKeychain::EntryNotFound)
        return Outcome::NotFound;
    RuntimeExceptionPlus::DebugLog(QStringLiteral("Credential store: ") + errorText);
    return Outcome::NoStore;
}

Outcome read(const QString &account, QByteArray &data)
{
    auto *job = new QKeychain::ReadPasswordJob(mKeyChain::serviceName);
    job->setKey(account);
    return run(job, &data);
}
} // namespace

namespace mKeyChain
{
bool keyChainAvailable()
{
    // Looking up a name no item has asks the store without touching an item.
    QByteArray ignored;
    return read(QString(), ignored) != Outcome::NoStore;
}

bool getPassword(const QString &account, QByteArray &password)
{
    if (account.isEmpty())
        return false;
    QByteArray data;
    if (read(account, data) != Outcome::Done)
        return false;
    password = data;
    return true;
}

bool getPassword(const QString &account, QString &password)
{
    QByteArray data;
    if (!getPassword(account, data))
        return false;
    password = QString::fromUtf8(data);
    return true;
}

bool addPassword(const QString &account, const QByteArray &password)
{
    auto *job = new QKeychain::WritePasswordJob(serviceName);
    job->setKey(account);
    job->setBinaryData(password);
    return run(job) == Outcome::Done;
}

bool addPassword(const QString &account, const QString &password)
{
    return addPassword(account, password.toUtf8());
}

// Two jobs run in turn, so the call can wait up to twice kJobTimeoutMs, 60 seconds. A missing item
// and a store that does not answer both give false.
bool deletePassword(const QString &account)
{
    if (account.isEmpty())
        return false;
    // The store's delete does not say whether an item was there; find it first.
    QByteArray ignored;
    if (read(account, ignored) != Outcome::Done)
        return false;
    auto *job = new QKeychain::DeletePasswordJob(serviceName);
    job->setKey(account);
    return run(job) == Outcome::Done;
}
} // namespace mKeyChain
