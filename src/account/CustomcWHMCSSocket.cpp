/*
 * Carries one account sign-in from request to outcome. LogIn stores the credentials and the
 * caller, then asks for the products. The outcome arrives in an Event_ override, which, except for
 * the hosting API's error, updates the shared mWHMCS state, tells the caller and calls finish. The
 * running() list lets CancelAll reach clients that nobody else refers to.
 */
#include "CustomcWHMCSSocket.h"

#include "mKeyChain.h"
#include "mWHMCS.h"
#include "core/Preferences.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"

namespace
{
// The sign-ins under way, for CancelAll.
QList<QPointer<CustomcWHMCSSocket>> &running()
{
    static QList<QPointer<CustomcWHMCSSocket>> clients;
    return clients;
}
} // namespace

CustomcWHMCSSocket::CustomcWHMCSSocket(QObject *parent) : cWHMCSSocket(parent) { }

CustomcWHMCSSocket::~CustomcWHMCSSocket()
{
    forgetPassword();
}

QPointer<CustomcWHMCSSocket> CustomcWHMCSSocket::SignIn(
    const QString &email, const QString &password, bool saveInKeychain, mCallBack *caller)
{
    auto *client = new CustomcWHMCSSocket;
    QPointer<CustomcWHMCSSocket> guard(client);
    client->LogIn(email, password, saveInKeychain, caller);
    return guard;
}

void CustomcWHMCSSocket::LogIn(const QString &email, const QString &password, bool saveInKeychain, mCallBack *caller_)
{
    QObject *callerObject = nullptr;
    if (caller_) {
        // The guard needs a QObject pointer. The check comes before any member changes, so a throw
        // leaves the client as it was.
        callerObject = dynamic_cast<QObject *>(caller_);
        if (!callerObject)
            throw InvalidArgumentException(QStringLiteral("CustomcWHMCSSocket.LogIn: the caller is not a QObject"));
    }
    // Must run before myPassword is overwritten, or the previous password would stay registered as
    // a secret.
    forgetPassword();
    myEmail = email;
    myPassword = password;
    RuntimeExceptionPlus::registerSecret(myPassword);
    doSaveInKeychain = saveInKeychain;
    caller = caller_;
    m_callerGuard = callerObject;
    m_finished = false;
    // Clients destroyed without finish have left null entries. The test below keeps a second LogIn
    // from listing this client twice.
    running().removeAll(nullptr);
    if (!running().contains(this))
        running().append(this);
    mWHMCS::isSigningIn = true;
    GetProducts(myEmail, myPassword);
}

void CustomcWHMCSSocket::CancelAll()
{
    // finish removes its client from running(), so the loop walks a list taken out beforehand
    // rather than one that changes under it.
    const QList<QPointer<CustomcWHMCSSocket>> clients = std::exchange(running(), {});
    for (const QPointer<CustomcWHMCSSocket> &client : clients) {
        if (client)
            client->Cancel();
    }
}

void CustomcWHMCSSocket::Cancel()
{
    if (m_finished)
        return;
    CloseTQM();
    finish();
}

void CustomcWHMCSSocket::Event_cPanelError()
{
    // The hosting API's error changes nothing here; the chain goes on.
}

void CustomcWHMCSSocket::Event_RetreivedProducts(const std::optional<cFTPItemList> &products)
{
    Preferences::SetBooleanValue(QStringLiteral("AutoLogin"), true);
    Preferences::Save();
    // One item per address, holding the password just used; none when the
    // user chose not to keep it. The answers do not matter to the sign-in.
    mKeyChain::deletePassword(myEmail);
    if (doSaveInKeychain)
        mKeyChain::addPassword(myEmail, myPassword);
    mWHMCS::ResetFTPAccounts();
    mWHMCS::isSigningIn = false;
    if (!products || products->isEmpty()) {
        tell(QStringLiteral("NoWHMCSProducts"), myEmail);
        finish();
        return;
    }
    for (const cFTPItemPtr &product : *products)
        mWHMCS::AddFTPaccount(product);
    mWHMCS::isSignedIn = true;
    // The account list and isSignedIn are set before this message, so a receiver that reads them
    // finds the new state. finish comes last because it clears the caller.
    tell(QStringLiteral("Retreived_Products"), QString());
    finish();
}

void CustomcWHMCSSocket::Event_WHMCSError(const QString &message)
{
    mWHMCS::isSignedIn = false;
    mWHMCS::isSigningIn = false;
    tell(QStringLiteral("WHMCSError"), message);
    finish();
}

void CustomcWHMCSSocket::Event_WHMCSWrongPassword()
{
    mWHMCS::isSignedIn = false;
    mWHMCS::isSigningIn = false;
    tell(QStringLiteral("WHMCSWrongPassword"), QString());
    finish();
}

void CustomcWHMCSSocket::Event_RequestError(qint64 code)
{
    // Unlike after a billing error or a refusal, isSignedIn keeps its value.
    mWHMCS::isSigningIn = false;
    tell(QStringLiteral("Error"), QVariant::fromValue<qint64>(code));
    finish();
}

void CustomcWHMCSSocket::tell(const QString &message, const QVariant &value)
{
    if (caller && m_callerGuard)
        caller->SendMessage(message, value);
}

void CustomcWHMCSSocket::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    running().removeAll(this);
    forgetPassword();
    caller = nullptr;
    m_callerGuard = nullptr;
    // Deletion waits for the event loop because the raise functions of cWHMCSSocket still emit a
    // signal on this object after the Event_ call returns.
    deleteLater();
}

void CustomcWHMCSSocket::forgetPassword()
{
    if (myPassword.isEmpty())
        return;
    RuntimeExceptionPlus::forgetSecret(myPassword);
    myPassword.clear();
}
