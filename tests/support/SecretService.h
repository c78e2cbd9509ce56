#pragma once

// A real Secret Service for tests: gnome-keyring-daemon on the test
// program's private session bus (velmora_add_test(... PRIVATE_BUS)), its
// login keyring made and unlocked in a throw-away data folder. It counts as
// up once it has answered a call on the bus. QtKeychain is made to take its
// libsecret back end (XDG_CURRENT_DESKTOP unset).

#include <memory>

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace TestSupport
{
// True when the program runs on a bus of its own: only then may a test write
// to a credential store.
bool onPrivateSessionBus();
// Empty when the program runs on its private bus, else why the store tests
// cannot run.
QString whyNoPrivateBus();
// Off the private bus, points the program at a bus that is not there, so
// that no test can read or write the credential store of the user's desktop.
void isolateFromUserSession();

class SecretService final
{
public:
    SecretService() = default;
    ~SecretService();
    SecretService(const SecretService &) = delete;
    SecretService &operator=(const SecretService &) = delete;

    // False, with error(), when there is no private bus or the daemon does not come up.
    bool start();
    // Ends the daemon this object started.
    void stop();
    bool isRunning() const;
    QString error() const { return m_error; }

private:
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<QProcess> m_process;
    QString m_error;
};
} // namespace TestSupport
