#pragma once

// The sign-in client: signs in to the hosting account, fills the program's
// account list (mWHMCS), turns on the sign-in at start-up, keeps the password
// in the credential store when asked, and tells the window that asked through
// mCallBack.
//
// A client is made with new and looks after itself: from LogIn it lives until
// its last event (the products, a billing error, a refusal, a failed request)
// or Cancel, then deletes itself later; its creator keeps no reference, or
// only a QPointer. The caller is held by a guarded pointer: a window closed
// during a sign-in hears nothing, while the account's state still changes.
//
// Departures, so that the user's choices hold: Cancel stops a sign-in for
// good (no message, no flag, no "AutoLogin", no store write follow); with the
// store flag off, the products answer deletes the stored item of that e-mail,
// so the next start does not sign in with a password the user chose not to
// keep; the password is forgotten when the sign-in ends.

#include <QPointer>
#include <QString>

#include "cWHMCSSocket.h"
#include "mCallBack.h"

class CustomcWHMCSSocket final : public cWHMCSSocket
{
    Q_OBJECT
public:
    explicit CustomcWHMCSSocket(QObject *parent = nullptr);
    ~CustomcWHMCSSocket() override;

    // Starts the sign-in and returns at once. caller may be null (the
    // start-up sign-in); otherwise it must be a QObject.
    void LogIn(const QString &email, const QString &password, bool saveInKeychain, mCallBack *caller);
    // Stops the sign-in: the request is aborted and nothing follows.
    void Cancel();

    // A new client signed in with LogIn (start-up and the settings window).
    static QPointer<CustomcWHMCSSocket> SignIn(
        const QString &email, const QString &password, bool saveInKeychain, mCallBack *caller);
    // Cancels every sign-in under way: the user signed out or cancelled.
    static void CancelAll();

    const QString &email() const { return myEmail; }

protected:
    void Event_cPanelError() override;
    void Event_RequestError(qint64 code) override;
    void Event_RetreivedProducts(const std::optional<cFTPItemList> &products) override;
    void Event_WHMCSError(const QString &message) override;
    void Event_WHMCSWrongPassword() override;

private:
    void tell(const QString &message, const QVariant &value);
    void finish();
    void forgetPassword();

    mCallBack *caller = nullptr;
    QPointer<QObject> m_callerGuard;
    bool doSaveInKeychain = false;
    QString myEmail;
    QString myPassword;
    bool m_finished = false;
};
