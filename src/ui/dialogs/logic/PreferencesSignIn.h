#pragma once

// The settings window's hosting-account tab as a state machine: signed out,
// signing in, signed in. The button (Sign In, Cancel, Sign Out) and the sign-in
// client's replies move it; the window shows `view` after each step. The
// desktop (boxes, the browser, the main window's website list, the
// publishing window) is reached through Desktop, so the tab runs headless.
//
// Departures, each so that the tab always ends a sign-in in a state the user
// can read:
// - "Error" (a failed request) is handled like "WHMCSError", with the text of
//   the socket error; the tab does not keep turning its wheel for good.
// - Cancel and Sign Out also cancel a sign-in under way, the start-up's
//   included, so a late answer signs nobody in, stores no password and turns
//   "AutoLogin" on again.
// - A hosted site is added to the website list only when its domain is a host
//   name (letter, digit and "-" labels joined by ".", at most 253
//   characters), and counts as listed only when a row's host equals it
//   (letter case, the scheme and a leading "www." aside), not when the
//   domain merely occurs inside a row's text.
// - Boxes do not block the reply that shows them, and show server texts as
//   plain text.

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include "account/cFTPItem.h"

class mCallBack;

class PreferencesSignIn final
{
public:
    struct Desktop {
        // A box with OK; does not wait for it.
        std::function<void(const QString &text)> message;
        // A box with Yes and No; `answer` runs when the user chose.
        std::function<void(const QString &text, std::function<void(bool yes)> answer)> askYesNo;
        // The refused-password box: a main message, an explanation, OK and
        // "Forgot Password"; `answer` gets true for "Forgot Password".
        std::function<void(const QString &message, const QString &explanation, std::function<void(bool forgot)> answer)>
            askForgotPassword;
        std::function<bool(const QUrl &url)> openUrl;
        // The first column of the main window's website list, and its
        // AddnewWebsite (which may refuse while a scan runs).
        std::function<QStringList()> websiteRows;
        std::function<void(const QString &domain)> addWebsite;
        // True when a window titled "Publishing" is open, and that window's
        // ListPagloomAccounts, which refreshes its hosting targets.
        std::function<bool()> publishingWindowOpen;
        std::function<void()> ListPagloomAccounts;
        // Puts the focus on the e-mail field with its text selected.
        std::function<void()> selectEmail;
    };

    enum class Look { SignedOut, SigningIn, SignedIn };

    // What the tab and the account controls below the window show.
    struct View {
        QString button;
        bool buttonEnabled = true;
        bool wheel = false;
        bool fieldsEnabled = true; // e-mail, password, "Add to Keychain"
        cFTPItemList accounts; // popAccounts' rows, each row's tag the product
        int accountRow = -1;
        bool accountsEnabled = true;
        bool manageEnabled = true;
        QString status = QStringLiteral("Status");
        QString accountStatus = QStringLiteral("Status");
        QString nextDueDate = QStringLiteral("Status");
    };

    explicit PreferencesSignIn(Desktop desktop);

    // The look when the window opens, from the account's flags.
    void open();
    Look look() const;
    const View &view() const { return m_view; }

    // The button. `caller` hears the sign-in's replies (the window).
    void buttonPressed(const QString &email, const QString &password, bool keychain, mCallBack *caller);
    // A reply of the sign-in client; `autoAddSites` is the state of the
    // window's "Add Pagloom sites after sign in" box.
    void reply(const QString &message, const QVariant &value, bool autoAddSites);

    // A domain from the billing system that may become a site profile.
    static bool isHostName(const QString &domain);
    // True when a website row (an address as listed) has that host.
    static bool rowHasHost(const QString &row, const QString &domain);

    static QString kEmailRefused();

private:
    void signOutOrCancel();
    void startSignIn(const QString &email, const QString &password, bool keychain, mCallBack *caller);
    void retrievedProducts(bool autoAddSites);
    void wrongPassword();
    void failed(const QString &text);
    void noProducts(const QString &email);
    void ShowAccountsList(bool autoAddSites);
    void addHostedSite(const QString &domain);
    void clearAccounts();
    void toSignedOut();

    Desktop m_desktop;
    View m_view;
};
