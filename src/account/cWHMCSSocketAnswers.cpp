// The answer handler of cWHMCSSocket: the billing system's answers and the
// hosting API's, chosen by the action code of the request that was posted.

#include "cWHMCSSocket.h"

#include <QDomDocument>
#include <QDomElement>
#include <QUrl>

#include "AccountServices.h"
#include "core/TransportableDictionary.h"
#include "core/XMLDictionary.h"
#include "core/XMLTools.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/TextCompare.h"

namespace
{
using XMLDictionary::Child;
using XMLDictionary::Dictionary;

const QString kWrongPassword = QStringLiteral("Email OR Password don't match");

// A text element that is there and not empty; a dictionary or nothing is not.
std::optional<QString> requiredText(const TransportableDictionary &dict, const QString &key)
{
    // Type 1 is the text kind, as against type 6, which this file casts to a dictionary. Callers
    // use nullopt to tell an unusable field from a value such as "0".
    const TransportableItemPtr value = dict.Value(key);
    if (!value || value->Type() != 1)
        return std::nullopt;
    return XMLDictionary::Text(dict, key);
}

QString textOr(const TransportableDictionary &dict, const QString &key, const QString &fallback)
{
    const QString text = XMLDictionary::Text(dict, key);
    return text.isEmpty() ? fallback : text;
}

// The hosting API marks a failed call with an error element; its data
// elements are then read as event elements, so none of them counts.
QString rewriteErrorMarker(const QString &content)
{
    if (TextCompare::find(content, u"<error>") < 0)
        return content;
    // Without the leading bracket the pattern matches both the opening and the closing tag. A data
    // element holding result 0 thus turns into an event element, where eventResult looks for the
    // result and readEntries no longer sees an entry.
    return TextCompare::replaceAll(content, u"data>", u"event>");
}

bool parse(const QString &text, QDomDocument &document)
{
    return !text.isEmpty() && XMLTools::ParseDocument(text, XMLDictionary::kMaxDepth + 2, document);
}

// "result" of the first event element, or none when the answer lacks it.
std::optional<QString> eventResult(const TransportableDictionary &top)
{
    // Walks cpanelresult, then event, then result; a gap at any of these steps gives nullopt,
    // which callers keep apart from a result other than "1".
    const Dictionary cpanel = Child(top, QStringLiteral("cpanelresult"));
    const Dictionary event = cpanel ? Child(*cpanel, QStringLiteral("event")) : nullptr;
    if (!event)
        return std::nullopt;
    return requiredText(*event, QStringLiteral("result"));
}

QString withoutCredentials(const QString &url)
{
    return QUrl(url).toString(QUrl::RemoveUserInfo);
}
} // namespace

// Picks the reader by m_Action, which still names the request this answer belongs to because
// requests go out one at a time. The code is passed on by value, since a reader may post the next
// request and so change m_Action. Only the list answers look at the HTTP status; the others are
// judged by their content alone.
void cWHMCSSocket::Event_PageReceived(
    const QString &url, qint64 status, const InternetHeaders &, const QByteArray &content)
{
    // Overriding the guarded handler: keep its guard.
    if (WillBeDestroyed())
        return;
    const QString text = QString::fromUtf8(content);
    switch (m_Action) {
    case kGetPasswordStrength:
        strengthAnswer(text);
        break;
    case kGetDomainAddons:
    case kGetEmailAccounts:
        listAnswer(m_Action, url, status, text);
        break;
    case kDeleteMailAccount:
    case kAddEmailAccount:
        mailAnswer(m_Action, text);
        break;
    default:
        billingAnswer(text);
        break;
    }
}

// Accepts two shapes: a root with an action element, which names the data it carries, and a root
// without one, which must hold result and message. A products request answered with some other
// action still raises WHMCSError, so that the sign-in chain gets an end.
void cWHMCSSocket::billingAnswer(const QString &content)
{
    const bool products = m_Action == kGetProducts;
    Dictionary top;
    if (!XMLDictionary::LoadXML(content, top) || top->Count() == 0) {
        raiseWHMCSError(kUnreadableAnswer());
        return;
    }
    const TransportableItemPtr rootItem = top->ValueAt(0);
    // The static_cast below is valid only for type 6, so text or an empty slot has to be turned
    // away first.
    if (!rootItem || rootItem->Type() != 6) {
        raiseWHMCSError(kUnreadableAnswer());
        return;
    }
    const auto &root = static_cast<const TransportableDictionary &>(*rootItem);
    if (!root.HasKey(QStringLiteral("action"))) {
        const std::optional<QString> result = requiredText(root, QStringLiteral("result"));
        const std::optional<QString> message = requiredText(root, QStringLiteral("message"));
        if (!result || !message) {
            raiseWHMCSError(kUnreadableAnswer());
            return;
        }
        if (TextCompare::find(*result, u"error") >= 0) {
            if (TextCompare::equals(*message, kWrongPassword))
                raiseWHMCSWrongPassword();
            else
                raiseWHMCSError(*message);
        } else if (products) {
            // Neither products nor an error: the sign-in would wait for good.
            raiseWHMCSError(kUnreadableAnswer());
        }
        return;
    }
    const QString action = XMLDictionary::Text(root, QStringLiteral("action"));
    if (TextCompare::equals(action, u"getclientsproducts")) {
        productsAnswer(root);
        return;
    }
    if (products) {
        raiseWHMCSError(kUnreadableAnswer());
        return;
    }
    if (TextCompare::equals(action, u"getclientsdetails")) {
        UpdateStatus(QStringLiteral("Client details"));
        const Dictionary client = Child(root, QStringLiteral("client"));
        if (!client) {
            raiseWHMCSError(kUnreadableAnswer());
            return;
        }
        Q_EMIT RetreivedClientDetails(client);
    }
}

// Builds m_FTPItems afresh from the answer and starts the add-on round at index 0. A count of "0",
// or a list in which no entry is a dictionary, reports nullopt; a missing count or list is an
// error. The old items are dropped only once the list is found, so the earlier exits leave them in
// place.
void cWHMCSSocket::productsAnswer(const TransportableDictionary &root)
{
    UpdateStatus(QStringLiteral("Client products"));
    const std::optional<QString> count = requiredText(root, QStringLiteral("numreturned"));
    if (!count) {
        raiseWHMCSError(kUnreadableAnswer());
        return;
    }
    if (*count == u"0") {
        raiseRetreivedProducts(std::nullopt);
        return;
    }
    const Dictionary list = Child(root, QStringLiteral("products"));
    if (!list) {
        raiseWHMCSError(kUnreadableAnswer());
        return;
    }
    m_currentDomainID = 0;
    m_FTPItems.clear();
    for (qint64 i = 0; i < list->Count(); ++i) {
        const TransportableItemPtr value = list->ValueAt(i);
        // An entry that holds only text has no fields to read.
        if (!value || value->Type() != 6)
            continue;
        const auto &entry = static_cast<const TransportableDictionary &>(*value);
        auto item = std::make_shared<cFTPItem>();
        const QString domain = XMLDictionary::Text(entry, QStringLiteral("domain"));
        // Server has to be set before serverHostName, which falls back to it: domain example.org
        // without a serverhostname gives example.org for both, and an entry with neither gets
        // kNoDomain() for both.
        item->Server = domain.isEmpty() ? cFTPItem::kNoDomain() : domain;
        item->userName = XMLDictionary::Text(entry, QStringLiteral("username"));
        item->serverIP = XMLDictionary::Text(entry, QStringLiteral("serverip"));
        item->status = XMLDictionary::Text(entry, QStringLiteral("status"));
        item->diskSpaceTotal = AccountText::leadingNumber(XMLDictionary::Text(entry, QStringLiteral("disklimit")));
        item->diskSpaceUsed = AccountText::leadingNumber(XMLDictionary::Text(entry, QStringLiteral("diskusage")));
        item->SetRegistrationDate(textOr(entry, QStringLiteral("regdate"), QStringLiteral("0")));
        item->SetNextDueDate(textOr(entry, QStringLiteral("nextduedate"), QStringLiteral("0")));
        item->billingCycle = textOr(entry, QStringLiteral("billingcycle"), QStringLiteral("0"));
        item->serverHostName = textOr(entry, QStringLiteral("serverhostname"), item->Server);
        item->password = XMLDictionary::Text(entry, QStringLiteral("password"));
        item->directoryPath = QStringLiteral("public_html");
        m_FTPItems.append(item);
    }
    if (m_FTPItems.isEmpty()) {
        raiseRetreivedProducts(std::nullopt);
        return;
    }
    m_currentDomainID = 0;
    GetNextDomainAddon();
}

// Handles one product's answer and keeps the chain going. A status other than 200 ends the whole
// round: with five products, a 500 at index 1 leaves indexes 2 to 4 unasked in that round. An
// answer with status 200 reaches moveOn, whether it was read, refused or unparsable.
void cWHMCSSocket::listAnswer(int action, const QString &url, qint64 status, const QString &content)
{
    const bool addOns = action == kGetDomainAddons;
    UpdateStatus(addOns ? QStringLiteral("Domain addons") : QStringLiteral("Email accounts"));
    if (status != 200) {
        const QString line = withoutCredentials(url) + QStringLiteral(" error: ") + QString::number(status);
        if (addOns) {
            RuntimeExceptionPlus::DebugLog(line);
            DoneGettingDomainAddons();
        } else {
            RuntimeExceptionPlus::DebugLog(QStringLiteral("Email Accounts: ") + line);
            DoneGettingEmails();
        }
        return;
    }
    QDomDocument document;
    if (parse(rewriteErrorMarker(content), document)) {
        const Dictionary top = XMLDictionary::LoadXML(document);
        const std::optional<QString> result = top ? eventResult(*top) : std::nullopt;
        // An answer without its result is read as one that did not parse.
        if (result && *result != u"1") {
            // A refusal such as "0" is reported and the product gets no entries, but control still
            // falls through to moveOn, so one refused product does not stop the others.
            raiseCPanelError();
            if (const cFTPItemPtr product = currentProduct()) {
                AccountServices::services().message(QStringLiteral("Your password for ") + product->Server +
                    QStringLiteral(" has changed, please enter your password for that domain."));
            }
        } else if (result) {
            readEntries(action, document);
        }
    }
    moveOn(action);
}

// Appends to the current product, so moveOn may advance the index only afterwards. An entry
// lacking a required field stops the reading: if the second of three add-ons has no basedir, the
// first stays and the third is not read.
void cWHMCSSocket::readEntries(int action, const QDomDocument &document)
{
    const cFTPItemPtr product = currentProduct();
    const QDomElement root = document.documentElement();
    if (!product || !TextCompare::equals(root.tagName(), u"cpanelresult"))
        return;
    // Document order, every entry: a dictionary would cap repeated names.
    for (QDomElement element = root.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        if (!TextCompare::equals(element.tagName(), u"data"))
            continue;
        TransportableDictionary holder;
        if (!XMLDictionary::ParseNode(element, holder))
            continue;
        const Dictionary entry = Child(holder, element.tagName());
        if (!entry)
            continue;
        if (action == kGetDomainAddons) {
            const std::optional<QString> domain = requiredText(*entry, QStringLiteral("domain"));
            const std::optional<QString> basedir = requiredText(*entry, QStringLiteral("basedir"));
            if (!domain || !basedir)
                return;
            // An add-on domain shares the product's server and login; only its name and directory
            // come from the entry.
            auto addOn = std::make_shared<cFTPItem>();
            addOn->Server = *domain;
            addOn->serverIP = product->serverIP;
            addOn->serverHostName = product->serverHostName;
            addOn->password = product->password;
            addOn->userName = product->userName;
            addOn->directoryPath = *basedir;
            product->addOnDomains.append(addOn);
        } else {
            const std::optional<QString> login = requiredText(*entry, QStringLiteral("login"));
            if (!login)
                return;
            // This test comes before email is asked for, so a plain login such as bob is skipped
            // even when it has no email, and the reading goes on.
            if (!login->contains(u'@'))
                continue;
            const std::optional<QString> email = requiredText(*entry, QStringLiteral("email"));
            if (!email)
                return;
            auto account = std::make_shared<cEmailAccount>();
            account->Email = *email;
            account->Login = *login;
            product->emailAccounts.append(account);
        }
    }
}

// Advances the shared index or closes the round. With three products the indexes 0 and 1 move on
// to 1 and 2; at 2 the comparison 2 < 2 fails and the matching Done method runs.
void cWHMCSSocket::moveOn(int action)
{
    if (m_currentDomainID < m_FTPItems.size() - 1) {
        ++m_currentDomainID;
        if (action == kGetDomainAddons)
            GetNextDomainAddon();
        else
            GetNextEmailAccount();
    } else if (action == kGetDomainAddons) {
        DoneGettingDomainAddons();
    } else {
        DoneGettingEmails();
    }
}

void cWHMCSSocket::mailAnswer(int action, const QString &content)
{
    // Cleared before any return or signal, so an unreadable answer also frees the socket and a
    // slot that asks isBusy() gets false.
    isWorking = false;
    Dictionary top;
    if (!XMLDictionary::LoadXML(content, top))
        return;
    const Dictionary cpanel = Child(*top, QStringLiteral("cpanelresult"));
    if (!cpanel)
        return;
    const QString error = XMLDictionary::Text(*cpanel, QStringLiteral("error"));
    if (action == kDeleteMailAccount) {
        // currentEmail still belongs to this answer, as mail requests go out one at a time.
        // Trimming makes an error of mere blanks arrive as empty text.
        Q_EMIT EmailAccountDeleted(error.trimmed(), currentEmail);
        return;
    }
    Q_EMIT EmailAccountAdded(error, currentEmail);
    if (!error.trimmed().isEmpty())
        AccountServices::services().message(error);
}

// An unparsable answer or a result other than "1" raises the cPanel error; a strength is sent only
// when the event's result is "1" and data holds the number.
void cWHMCSSocket::strengthAnswer(const QString &content)
{
    UpdateStatus(QStringLiteral("Check password"));
    QDomDocument document;
    if (!parse(rewriteErrorMarker(content), document)) {
        RuntimeExceptionPlus::DebugLog(QStringLiteral("No content for 'Check password'"));
        raiseCPanelError();
        return;
    }
    const Dictionary top = XMLDictionary::LoadXML(document);
    const std::optional<QString> result = top ? eventResult(*top) : std::nullopt;
    if (!result)
        return;
    if (*result != u"1") {
        raiseCPanelError();
        return;
    }
    // No null check is needed for cpanel: eventResult could only find a result by going through
    // the same cpanelresult element.
    const Dictionary cpanel = Child(*top, QStringLiteral("cpanelresult"));
    const Dictionary data = Child(*cpanel, QStringLiteral("data"));
    if (!data)
        return;
    const std::optional<QString> strength = requiredText(*data, QStringLiteral("strength"));
    if (strength)
        Q_EMIT PasswordStrength(AccountText::leadingNumber(*strength));
}
