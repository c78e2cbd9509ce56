#pragma once

// The socket behind the hosting account: HTTPS form posts to the billing
// system (the account's products) and to the hosting API (add-on domains,
// mail accounts), one request at a time, each tagged with an action code that
// tells the answer handler what arrived. A sign-in is a chain on one object:
// the products, then the add-on domains of each publishable product, then
// the mail accounts of each, ending in RetreivedProducts.
//
// Departures from the service's first client, so that a request always ends
// and never leaks: a request gets 10 s to connect and 30 s without a byte
// (StallTimeoutSeconds), then ends in Error with the time-out code; an
// endpoint setting that is not https sends nothing and ends in Error; a
// socket error clears the busy flag; m_Action is written only when a request
// is really posted; an unreadable billing answer raises WHMCSError with
// kUnreadableAnswer instead of ending the chain in silence; add-on and mail
// entries are read in document order with no cap on their number; a hosting
// answer without its result is read as one that did not parse. Forms, bodies
// and passwords never reach a log.

#include <optional>

#include <QMap>
#include <QString>

#include "cFTPItem.h"
#include "core/TransportableDictionary.h"
#include "net/http/HTTPSecureSocketTQM.h"

class QDomDocument;

class cWHMCSSocket : public HTTPSecureSocketTQM
{
    Q_OBJECT
public:
    explicit cWHMCSSocket(QObject *parent = nullptr);
    ~cWHMCSSocket() override;

    // The action codes; 1 and 2 are not used.
    enum Action : int {
        kGetProducts = 0,
        kGetDomainAddons = 3,
        kGetEmailAccounts = 4,
        kDeleteMailAccount = 5,
        kAddEmailAccount = 6,
        kGetPasswordStrength = 7,
        kGetInvoices = 8,
    };

    static constexpr qint64 kConnectTimeoutSeconds = 10;
    static constexpr qint64 kStallTimeoutSeconds = 30;

    static QString kUnreadableAnswer();
    static QString kPleaseWait();

    virtual void AddEmailAccount(
        const cFTPItemPtr &item, const QString &email, const QString &password, const QString &quota);
    virtual void DeleteMailAccount(const cFTPItemPtr &item, const QString &email);
    virtual void GetInvoices(const QString &email, const QString &password);
    virtual void GetPasswordStrength(const cFTPItemPtr &item, const QString &password);
    virtual void GetProducts(const QString &email, const QString &password);
    virtual void UpdateStatus(const QString &status);

    int action() const { return m_Action; }
    bool isBusy() const { return isWorking; }

Q_SIGNALS:
    void cPanelError();
    void EmailAccountAdded(const QString &errorText, const QString &email);
    void EmailAccountDeleted(const QString &errorText, const QString &email);
    // Error(qint64 code) is the base's signal: a request that failed.
    void PasswordStrength(qint64 strength);
    void RetreivedClientDetails(const std::shared_ptr<TransportableDictionary> &details);
    // No list when the account lists no product.
    void RetreivedProducts(const std::optional<cFTPItemList> &products);
    void StatusChange(const QString &status);
    void WHMCSError(const QString &message);
    void WHMCSWrongPassword();

protected:
    // A subclass's handlers of the class's events; each runs before the
    // signal. The socket's own Event_Error is the framework's, so the class's
    // Error event reaches a subclass as Event_RequestError.
    virtual void Event_cPanelError() { }
    virtual void Event_RequestError(qint64) { }
    virtual void Event_RetreivedProducts(const std::optional<cFTPItemList> &) { }
    virtual void Event_WHMCSError(const QString &) { }
    virtual void Event_WHMCSWrongPassword() { }

    void passError(qint64 code) override;
    void Event_PageReceived(
        const QString &url, qint64 status, const InternetHeaders &headers, const QByteArray &content) override;

private:
    using Form = QMap<QString, QString>;

    // The common steps: post the form when the address is https, else report
    // an error from the event loop. True when the request went out.
    bool send(int action, const QString &url, const Form &form);
    Form hostingForm(const cFTPItem &item) const;
    // The two mail-account requests: one at a time, only for an address with "@".
    void mailRequest(int action, const cFTPItemPtr &item, const QString &email, const Form &fields);
    const cFTPItem &requireItem(const cFTPItemPtr &item, const char *where) const;
    bool CheckIsWorking();
    void DoneGettingDomainAddons();
    void DoneGettingEmails();
    void GetNextDomainAddon();
    void GetNextEmailAccount();
    // Asks for the current product's add-ons or mail accounts, or passes over
    // the products that cannot publish; after the last, calls `done`.
    void requestNextProduct(int action, void (cWHMCSSocket::*done)());
    cFTPItemPtr currentProduct() const;

    // The answers, one per format.
    void billingAnswer(const QString &content);
    void productsAnswer(const TransportableDictionary &root);
    void listAnswer(int action, const QString &url, qint64 status, const QString &content);
    void mailAnswer(int action, const QString &content);
    void strengthAnswer(const QString &content);
    // Reads the current product's add-ons (3) or mail accounts (4) from the
    // document's data entries.
    void readEntries(int action, const QDomDocument &document);
    void moveOn(int action);

    void raiseError(qint64 code);
    void raiseRetreivedProducts(const std::optional<cFTPItemList> &products);
    void raiseWHMCSError(const QString &message);
    void raiseWHMCSWrongPassword();
    void raiseCPanelError();

    QString currentEmail;
    bool isWorking = false;
    int m_Action = 0;
    int m_currentDomainID = 0;
    cFTPItemList m_FTPItems;
};
