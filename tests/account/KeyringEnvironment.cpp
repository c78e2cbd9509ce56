/*
 * Starts a Secret Service for the whole test program through a googletest global environment, and
 * tells the tests whether it is up. The environment registers itself while static objects are
 * initialised; its SetUp then runs before the first test and its TearDown after the last.
 * storedItems asks the service directly over D-Bus, so a test can check the store without going
 * through the code under test.
 */
#include "KeyringEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QMap>

#include "SecretService.h"

namespace AccountTest
{
namespace
{
class KeyringEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The session is isolated before the early return, so the run without a keyring does not
        // reach the user's own store either.
        TestSupport::isolateFromUserSession();
        if (runWithoutKeyring())
            return;
        service = std::make_unique<TestSupport::SecretService>();
        if (!service->start())
            problem = service->error();
    }
    void TearDown() override { service.reset(); }

    std::unique_ptr<TestSupport::SecretService> service;
    // This text stays in place when SetUp returns early, so keyringProblem still has a reason to
    // give.
    QString problem = QStringLiteral("the Secret Service was not started");
};

KeyringEnvironment *environment()
{
    // The function's static makes the registration happen once, whoever calls first. googletest
    // takes ownership of the environment, so nothing deletes it here.
    static KeyringEnvironment *env = [] {
        auto *e = new KeyringEnvironment;
        ::testing::AddGlobalTestEnvironment(e);
        return e;
    }();
    return env;
}

// Registered before main runs the tests.
[[maybe_unused]] const bool registered = environment() != nullptr;
} // namespace

QString keyringProblem()
{
    KeyringEnvironment *env = environment();
    if (env->service && env->service->isRunning())
        return {};
    return env->problem;
}

bool runWithoutKeyring()
{
    return qEnvironmentVariable("VELMORA_TEST_NO_KEYRING") == u"1";
}

int storedItems(const QString &service, const QString &account)
{
    // QtDBus can only send the attribute map as an argument once its type is registered.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    // QtKeychain keeps the account name as "user" and the service as "server".
    QMap<QString, QString> attributes {{QStringLiteral("user"), account}, {QStringLiteral("server"), service}};
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
        QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
        QStringLiteral("SearchItems"));
    call << QVariant::fromValue(attributes);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return -1;
    int count = 0;
    // SearchItems answers with two lists, the unlocked and the locked items; both count, so one
    // unlocked and one locked item give 2.
    for (const QVariant &list : reply.arguments()) {
        const auto paths = qdbus_cast<QList<QDBusObjectPath>>(list.value<QDBusArgument>());
        count += int(paths.size());
    }
    return count;
}
} // namespace AccountTest
