#pragma once

// The stored FTP accounts: an ordered list of FTPAccountItem, the settings
// value "FTP_Accounts", element "Accounts" with one child per account. Every
// child of "Accounts" is read as an account, whatever its name.

#include <QDomElement>
#include <QDomNode>
#include <QList>

#include "FTPAccountItem.h"

class FTPAccounts final : public TransportableItem
{
public:
    FTPAccounts() = default;
    // Takes the list itself: its accounts are shared, not copied.
    explicit FTPAccounts(QList<FTPAccountItemPtr> items);
    // A null node gives an empty list.
    explicit FTPAccounts(const QDomNode &node);

    QList<FTPAccountItemPtr> AccountItems;

    qint64 Count() const { return AccountItems.size(); }
    // Null for an index outside the list.
    FTPAccountItemPtr Item(qint64 index) const;

    QDomElement AsXMLElement() const override;
    qint64 Type() const override { return 0; }

    // Makes the settings store read "Accounts" and "AccountItem" elements
    // into these classes; before the settings are first loaded.
    static void registerDecoders();
};
