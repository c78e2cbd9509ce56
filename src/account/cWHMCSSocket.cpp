/*
 * Sends the account requests and reports their outcomes. The request methods build a form and hand
 * it to send, which posts it to https addresses only. The product list is walked twice through
 * requestNextProduct, first for add-on domains and then for mail accounts, with m_currentDomainID
 * as the shared position; after the second walk the products are raised. Each raise function calls
 * the subclass's Event_ method and then emits the matching signal. isWorking keeps a second
 * mail-account request from starting while one is out.
 */
#include "cWHMCSSocket.h"

#include <QTimer>

#include "AccountEndpoints.h"
#include "AccountServices.h"
#include "net/http/mServer.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/http/HttpError.h"

namespace
{
// The text before the first "@", and the text after it up to the next "@".
QString localPart(const QString &email)
{
    return email.section(u'@', 0, 0);
}

QString domainPart(const QString &email)
{
    return email.section(u'@', 1, 1);
}
} // namespace

cWHMCSSocket::cWHMCSSocket(QObject *parent) : HTTPSecureSocketTQM(parent)
{
    Secure = true;
    ConnectTimeoutSeconds = kConnectTimeoutSeconds;
    StallTimeoutSeconds = kStallTimeoutSeconds;
}

cWHMCSSocket::~cWHMCSSocket() = default;

QString cWHMCSSocket::kUnreadableAnswer()
{
    return QStringLiteral("The account server sent an answer that could not be read.");
}

QString cWHMCSSocket::kPleaseWait()
{
    return QStringLiteral("Please wait until the previous request has completed.");
}

// False means that nothing was posted. The error still arrives through the queued Event_Error,
// unless this object is destroyed first, which drops the timer's call.
bool cWHMCSSocket::send(int action, const QString &url, const Form &form)
{
    Secure = true;
    if (!AccountEndpoints::IsHttps(url)) {
        RuntimeExceptionPlus::DebugLog(QStringLiteral("Account: nothing sent to an address that is not https: ") +
            QUrl(url).toString(QUrl::RemoveUserInfo));
        // Reported like a failed connection, after the caller has returned.
        QTimer::singleShot(0, this, [this] { Event_Error(Http::socketErrorCode(Http::Error::InvalidUrl)); });
        return false;
    }
    m_Action = action;
    ExtraCaFile = AccountEndpoints::TrustedCAFile();
    SetFormData(form);
    Post(url);
    return true;
}

// The form carries the product's login in plain text, so it should leave only through send, which
// refuses an address that is not https.
cWHMCSSocket::Form cWHMCSSocket::hostingForm(const cFTPItem &item) const
{
    return {
        {QStringLiteral("u"), item.userName},
        {QStringLiteral("p"), item.password},
        {QStringLiteral("host"), item.serverIP},
    };
}

// The reference is good only while a shared pointer holds the record; the request methods copy
// what they need into the form before they return.
const cFTPItem &cWHMCSSocket::requireItem(const cFTPItemPtr &item, const char *where) const
{
    if (!item)
        throw NilObjectException(QStringLiteral("cWHMCSSocket.") + QString::fromLatin1(where) +
            QStringLiteral(": no hosting product given"));
    return *item;
}

void cWHMCSSocket::AddEmailAccount(
    const cFTPItemPtr &item, const QString &email, const QString &password, const QString &quota)
{
    mailRequest(kAddEmailAccount, item, email,
        {{QStringLiteral("pass"), password}, {QStringLiteral("quota"), quota},
            {QStringLiteral("function"), QStringLiteral("addMail")}});
}

void cWHMCSSocket::DeleteMailAccount(const cFTPItemPtr &item, const QString &email)
{
    mailRequest(kDeleteMailAccount, item, email, {{QStringLiteral("function"), QStringLiteral("delMail")}});
}

void cWHMCSSocket::mailRequest(int action, const cFTPItemPtr &item, const QString &email, const Form &fields)
{
    // Checked before CheckIsWorking, so a missing product throws even while another request is
    // out.
    const cFTPItem &product = requireItem(item, action == kAddEmailAccount ? "AddEmailAccount" : "DeleteMailAccount");
    if (CheckIsWorking())
        return;
    currentEmail = email;
    // An address without "@" sends nothing and raises no event. isWorking is set only further
    // down, so the next request is not blocked.
    if (!email.contains(u'@'))
        return;
    Form form = hostingForm(product);
    form.insert(QStringLiteral("domain"), domainPart(email));
    form.insert(QStringLiteral("email"), localPart(email));
    form.insert(fields);
    isWorking = true;
    send(action, AccountEndpoints::HostingAPIURL(), form);
}

void cWHMCSSocket::GetInvoices(const QString &email, const QString &password)
{
    send(kGetInvoices, AccountEndpoints::InvoicesURL(),
        {{QStringLiteral("email"), email}, {QStringLiteral("password2"), password}});
}

void cWHMCSSocket::GetPasswordStrength(const cFTPItemPtr &item, const QString &password)
{
    Form form = hostingForm(requireItem(item, "GetPasswordStrength"));
    form.insert(QStringLiteral("function"), QStringLiteral("get_password_strength"));
    form.insert(QStringLiteral("pass"), password);
    send(kGetPasswordStrength, AccountEndpoints::HostingAPIURL(), form);
}

void cWHMCSSocket::GetProducts(const QString &email, const QString &password)
{
    send(kGetProducts, AccountEndpoints::ClientProductsURL(),
        {{QStringLiteral("email"), email}, {QStringLiteral("password2"), password}});
}

void cWHMCSSocket::UpdateStatus(const QString &status)
{
    Q_EMIT StatusChange(status);
}

bool cWHMCSSocket::CheckIsWorking()
{
    if (!isWorking)
        return false;
    AccountServices::services().message(kPleaseWait());
    return true;
}

// Null when the position lies outside the list, as it does for an empty list, so the result needs
// a check.
cFTPItemPtr cWHMCSSocket::currentProduct() const
{
    if (m_currentDomainID < 0 || m_currentDomainID >= m_FTPItems.size())
        return nullptr;
    return m_FTPItems.at(m_currentDomainID);
}

// Starts at the current position, skips products that cannot publish and sends for the first that
// can, leaving m_currentDomainID on it. With three products of which only the last qualifies, the
// position goes 0, 1, 2 and one request is sent. Calling again without moving the position on
// would ask for the same product. When none qualifies, or the list is empty, done runs instead.
void cWHMCSSocket::requestNextProduct(int action, void (cWHMCSSocket::*done)())
{
    while (m_currentDomainID >= 0 && m_currentDomainID < m_FTPItems.size()) {
        const cFTPItemPtr product = m_FTPItems.at(m_currentDomainID);
        // The products that can publish: isActive, isHosting, hasLogin.
        if (product && product->isActive() && product->isHosting() && product->hasLogin()) {
            Form form = hostingForm(*product);
            form.insert(QStringLiteral("function"),
                action == kGetDomainAddons ? QStringLiteral("listAddons") : QStringLiteral("listMail"));
            send(action, AccountEndpoints::HostingAPIURL(), form);
            return;
        }
        if (m_currentDomainID >= m_FTPItems.size() - 1)
            break;
        ++m_currentDomainID;
    }
    (this->*done)();
}

void cWHMCSSocket::GetNextDomainAddon()
{
    requestNextProduct(kGetDomainAddons, &cWHMCSSocket::DoneGettingDomainAddons);
}

void cWHMCSSocket::GetNextEmailAccount()
{
    requestNextProduct(kGetEmailAccounts, &cWHMCSSocket::DoneGettingEmails);
}

void cWHMCSSocket::DoneGettingDomainAddons()
{
    // The mail walk covers the same list from its start, so the position left by the add-on walk
    // must be reset.
    m_currentDomainID = 0;
    GetNextEmailAccount();
}

void cWHMCSSocket::DoneGettingEmails()
{
    raiseRetreivedProducts(m_FTPItems);
}

void cWHMCSSocket::passError(qint64 code)
{
    UpdateStatus(QStringLiteral("Error: ") + mServer::ReturnSocketError(code));
    // A mail-account request that failed must not block the next one.
    isWorking = false;
    // Comes after isWorking is cleared, so a handler may start a new mail request at once.
    raiseError(code);
}

void cWHMCSSocket::raiseError(qint64 code)
{
    Event_RequestError(code);
    Q_EMIT Error(code);
}

// The virtual call comes first, so a subclass has updated its state by the time listeners get the
// signal. The object must outlive that call: an override may use deleteLater but not delete.
void cWHMCSSocket::raiseRetreivedProducts(const std::optional<cFTPItemList> &products)
{
    Event_RetreivedProducts(products);
    Q_EMIT RetreivedProducts(products);
}

void cWHMCSSocket::raiseWHMCSError(const QString &message)
{
    Event_WHMCSError(message);
    Q_EMIT WHMCSError(message);
}

void cWHMCSSocket::raiseWHMCSWrongPassword()
{
    Event_WHMCSWrongPassword();
    Q_EMIT WHMCSWrongPassword();
}

void cWHMCSSocket::raiseCPanelError()
{
    Event_cPanelError();
    Q_EMIT cPanelError();
}
