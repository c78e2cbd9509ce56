/*
 * Keeps the state of a hosting-account tab: button presses and sign-in replies change m_view, and
 * the window shows the result. The button's caption is itself the state, since look() and
 * buttonPressed() both decide by it, so a transition has to set the caption along with the other
 * fields. buttonPressed() starts a sign-in through CustomcWHMCSSocket, and its answers come in
 * through reply(), which picks the handler. Whether the user is signed in is held in the mWHMCS
 * flags, shared with code outside this class. A successful sign-in fills the account list and can
 * add the hosted domains to the website list.
 */
#include "PreferencesSignIn.h"

#include <QRegularExpression>

#include "account/AccountEndpoints.h"
#include "account/CustomcWHMCSSocket.h"
#include "account/mWHMCS.h"
#include "core/Preferences.h"
#include "core/kCommonStrings.h"
#include "core/mLocalization.h"
#include "net/http/mServer.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/TextCompare.h"

namespace
{
const QString kEol = QStringLiteral("\n");
const QString kCouldNotConnect = QStringLiteral("Could not connect to your account.");

// The host of a row as listed ("http://www.example.com/"), without scheme,
// port, path or a leading "www.".
QString hostOf(QString address)
{
    address = address.trimmed();
    const qsizetype scheme = address.indexOf(u"://");
    if (scheme >= 0)
        address = address.mid(scheme + 3);
    address = address.section(u'/', 0, 0).section(u'?', 0, 0).section(u'#', 0, 0);
    address = address.section(u'@', -1);
    address = address.section(u':', 0, 0);
    if (address.startsWith(u"www.", Qt::CaseInsensitive))
        address = address.mid(4);
    return address;
}
} // namespace

// The caption must be set even before open(): with an empty one buttonPressed() would recognise no
// state and ignore the press.
PreferencesSignIn::PreferencesSignIn(Desktop desktop) : m_desktop(std::move(desktop))
{
    m_view.button = mLocalization::kSignIn();
}

QString PreferencesSignIn::kEmailRefused()
{
    return QStringLiteral("The email address entered is not valid.") + kEol + kEol +
        QStringLiteral("You need to enter your email address used when you signed up for Pagloom Hosting.");
}

void PreferencesSignIn::open()
{
    m_view.buttonEnabled = true;
    // Signed in is tested first and wins if both flags are set. With neither set, the caption
    // stays as it was, "Sign In" after construction.
    if (mWHMCS::isSignedIn) {
        m_view.button = mLocalization::kSignOut();
        m_view.fieldsEnabled = false;
    } else if (mWHMCS::isSigningIn) {
        m_view.button = kCommonStrings::kCancel();
        m_view.wheel = true;
    }
}

// Derived from the caption instead of a field of its own; a caption that is neither Sign Out nor
// Cancel counts as signed out.
PreferencesSignIn::Look PreferencesSignIn::look() const
{
    if (TextCompare::equals(m_view.button, mLocalization::kSignOut()))
        return Look::SignedIn;
    if (TextCompare::equals(m_view.button, kCommonStrings::kCancel()))
        return Look::SigningIn;
    return Look::SignedOut;
}

void PreferencesSignIn::buttonPressed(const QString &email, const QString &password, bool keychain, mCallBack *caller)
{
    if (TextCompare::equals(m_view.button, mLocalization::kSignOut()) ||
        TextCompare::equals(m_view.button, kCommonStrings::kCancel())) {
        signOutOrCancel();
        return;
    }
    if (!TextCompare::equals(m_view.button, mLocalization::kSignIn()))
        return;
    if (!email.contains(u'@') || !email.contains(u'.')) {
        m_desktop.message(kEmailRefused());
        // This callback may be left empty, and calling an empty std::function throws.
        if (m_desktop.selectEmail)
            m_desktop.selectEmail();
        mWHMCS::isSigningIn = false;
        return;
    }
    startSignIn(email, password, keychain, caller);
}

void PreferencesSignIn::signOutOrCancel()
{
    // Saved at once and not with the window's other settings, so automatic sign-in stays off even
    // if those are never stored.
    Preferences::SetBooleanValue(QStringLiteral("AutoLogin"), false);
    Preferences::Save();
    // A sign-in under way would sign the user in again behind their back.
    CustomcWHMCSSocket::CancelAll();
    m_view.wheel = false;
    m_view.buttonEnabled = true;
    mWHMCS::isSigningIn = false;
    mWHMCS::isSignedIn = false;
    m_view.fieldsEnabled = true;
    m_view.accounts.clear();
    m_view.accountRow = -1;
    m_view.accountsEnabled = false;
    m_view.accountStatus.clear();
    m_view.nextDueDate.clear();
    m_view.manageEnabled = false;
    m_view.button = mLocalization::kSignIn();
}

// The view switches to signing in before the client is called, so a reply arriving during the call
// would not be overwritten. The Cancel caption sends the next press to signOutOrCancel().
void PreferencesSignIn::startSignIn(const QString &email, const QString &password, bool keychain, mCallBack *caller)
{
    m_view.status.clear();
    m_view.wheel = true;
    m_view.button = kCommonStrings::kCancel();
    CustomcWHMCSSocket::SignIn(email, password, keychain, caller);
    Preferences::SetStringValue(QStringLiteral("Email_Account"), email);
}

// What `value` holds depends on the message: an error text, the account's e-mail or a socket error
// number. The names must match the sender's spelling, "Retreived_Products" included; an unknown
// message changes nothing.
void PreferencesSignIn::reply(const QString &message, const QVariant &value, bool autoAddSites)
{
    if (TextCompare::equals(message, u"Retreived_Products"))
        retrievedProducts(autoAddSites);
    else if (TextCompare::equals(message, u"WHMCSWrongPassword"))
        wrongPassword();
    else if (TextCompare::equals(message, u"WHMCSError"))
        failed(value.toString());
    else if (TextCompare::equals(message, u"NoWHMCSProducts"))
        noProducts(value.toString());
    else if (TextCompare::equals(message, u"Error"))
        failed(mServer::ReturnSocketError(value.toLongLong()));
}

// List and row are reset together, so the row cannot point into a list that is gone.
void PreferencesSignIn::clearAccounts()
{
    m_view.accounts.clear();
    m_view.accountRow = -1;
}

// Resets only the view. The mWHMCS flags and the account list stay as they are; callers that want
// the list emptied call clearAccounts() too.
void PreferencesSignIn::toSignedOut()
{
    m_view.fieldsEnabled = true;
    m_view.button = mLocalization::kSignIn();
    m_view.buttonEnabled = true;
    m_view.status.clear();
    m_view.wheel = false;
}

void PreferencesSignIn::retrievedProducts(bool autoAddSites)
{
    clearAccounts();
    m_view.nextDueDate.clear();
    m_view.accountStatus.clear();
    // Stays off until ShowAccountsList() finds the signed-in flag set and turns it on.
    m_view.accountsEnabled = false;
    m_view.fieldsEnabled = false;
    m_view.button = mLocalization::kSignOut();
    m_view.buttonEnabled = true;
    m_view.status.clear();
    ShowAccountsList(autoAddSites);
}

void PreferencesSignIn::wrongPassword()
{
    clearAccounts();
    toSignedOut();
    // The box does not block, so its answer may come after this object is gone; the callback
    // therefore holds a copy of openUrl and not `this`.
    m_desktop.askForgotPassword(kCouldNotConnect,
        QStringLiteral("The email and password entered are not correct. Make sure you enter the email and password "
                       "you used when signing up to Pagloom Hosting."),
        [openUrl = m_desktop.openUrl](bool forgot) {
            if (!forgot)
                return;
            const QUrl reset = AccountEndpoints::ClientAreaURL(QStringLiteral("/pwreset.php"));
            if (reset.isEmpty())
                RuntimeExceptionPlus::DebugLog(QStringLiteral("Preferences: the client-area host setting is not a "
                                                              "host name; the password-reset page is not opened"));
            else
                openUrl(reset);
        });
}

// Serves both "WHMCSError" and "Error". The view is reset before the box is shown, so the tab is
// usable again while the box is open.
void PreferencesSignIn::failed(const QString &text)
{
    toSignedOut();
    m_desktop.message(kCouldNotConnect + kEol + kEol + text);
}

void PreferencesSignIn::noProducts(const QString &email)
{
    clearAccounts();
    m_view.nextDueDate.clear();
    m_view.accountStatus.clear();
    // An account can be signed in and yet have no products; it can still be managed although the
    // button returns to Sign In.
    if (mWHMCS::isSignedIn)
        m_view.manageEnabled = true;
    toSignedOut();
    // The answer comes later, so the callback keeps its own copy of the e-mail.
    m_desktop.askYesNo(QStringLiteral("You do not have any active accounts.") + kEol + kEol +
            QStringLiteral("No active accounts could be found, would you like to open your web browser and purchase "
                           "an account?"),
        [email](bool yes) {
            if (yes)
                mWHMCS::Login(email, QStringLiteral("clientarea.php?action=products"));
        });
}

void PreferencesSignIn::ShowAccountsList(bool autoAddSites)
{
    if (!mWHMCS::isSignedIn)
        return;
    m_view.wheel = false;
    m_view.accountsEnabled = true;
    m_view.manageEnabled = true;
    m_view.accounts = mWHMCS::mFTPAccounts;
    // Selects the first account; -1 means no row.
    m_view.accountRow = m_view.accounts.isEmpty() ? -1 : 0;
    if (autoAddSites) {
        for (const cFTPItemPtr &product : std::as_const(mWHMCS::mFTPAccounts)) {
            // Skipping a product that is not hosting skips its add-on domains as well.
            if (!product || !product->isHosting())
                continue;
            addHostedSite(product->Server);
            for (const cFTPItemPtr &addOn : std::as_const(product->addOnDomains)) {
                if (addOn)
                    addHostedSite(addOn->Server);
            }
        }
    }
    // Runs even when no sites are added, since the hosting targets depend on the accounts. Either
    // callback may be empty.
    if (m_desktop.publishingWindowOpen && m_desktop.publishingWindowOpen() && m_desktop.ListPagloomAccounts)
        m_desktop.ListPagloomAccounts();
}

void PreferencesSignIn::addHostedSite(const QString &domain)
{
    if (!isHostName(domain)) {
        // The refused text comes from the server and may be of any length, so the log gets at most
        // 300 characters.
        RuntimeExceptionPlus::DebugLog(QStringLiteral("Preferences: a hosted domain that is no host name is not "
                                                      "added to the website list: ") +
            domain.left(300));
        return;
    }
    // Read anew for each domain, so a site added a moment ago is found when another product or
    // add-on names the same domain.
    const QStringList rows = m_desktop.websiteRows();
    for (const QString &row : rows) {
        if (rowHasHost(row, domain))
            return;
    }
    m_desktop.addWebsite(domain);
}

bool PreferencesSignIn::isHostName(const QString &domain)
{
    static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*$"));
    return !domain.isEmpty() && domain.size() <= 253 && hostName.match(domain).hasMatch();
}

bool PreferencesSignIn::rowHasHost(const QString &row, const QString &domain)
{
    QString wanted = domain;
    if (wanted.startsWith(u"www.", Qt::CaseInsensitive))
        wanted = wanted.mid(4);
    return !wanted.isEmpty() && TextCompare::equals(hostOf(row), wanted);
}
