#pragma once

// One hosting product of the signed-in account: the web site with its FTP
// login, its status in the billing system, its dates and disk use, its add-on
// domains (cFTPItem records themselves) and its mail accounts. Records are
// shared by reference (the account list, the windows' rows); nothing here is
// written to disk, and the password is never logged or shown.
//
// Text comparisons ignore letter case. Departure: parseDate answers none for
// any text that is not a real date, not only for the billing system's
// "0000-00-00", so a default such as "0" never becomes a year-0 date.

#include <memory>
#include <optional>

#include <QDate>
#include <QList>
#include <QString>

#include "cEmailAccount.h"

class cFTPItem;
using cFTPItemPtr = std::shared_ptr<cFTPItem>;
using cFTPItemList = QList<cFTPItemPtr>;

class cFTPItem final
{
public:
    // "NO NAME": a product for which the billing system names no domain.
    static QString kNoDomain(const QString &language = {});

    cFTPItemList addOnDomains;
    QString billingCycle;
    QString directoryPath;
    qint64 diskSpaceTotal = 0;
    qint64 diskSpaceUsed = 0;
    QList<cEmailAccountPtr> emailAccounts;
    std::optional<QDate> nextDueDate;
    QString password;
    std::optional<QDate> registrationDate;
    QString Server;
    QString serverHostName;
    QString serverIP;
    QString status;
    QString userName;

    // isActive, hasLogin and isHosting.
    bool CanPublish() const;
    void ClearAddons();
    void ClearEmails();
    // Removes the first account of that address: the product's own first,
    // then each add-on's in order. False when none matched.
    bool deleteEmailAccount(const QString &email);
    // The due date in the locale's long form, or "Unknown".
    QString GetNextDueDateAsString() const;
    // Server, or the Server of an add-on, equals domain.
    bool hasDomain(const QString &domain) const;
    bool hasLogin() const;
    bool isActive() const;
    bool isExpired() const;
    // A domain name: not empty, not kNoDomain, with a full stop.
    bool isHosting() const;
    bool isPending() const;
    bool isSuspended() const;
    // The billing system's disk figures are kept, not judged: always false.
    bool noMoreDiskSpace() const;
    // A billing date "YYYY-MM-DD"; none for "0000…" and for anything that is
    // not a real date.
    static std::optional<QDate> parseDate(const QString &text);
    void SetNextDueDate(const QString &text);
    void SetRegistrationDate(const QString &text);
};

namespace AccountText
{
// The whole number at the start of a text, as a billing answer writes it:
// blanks, an optional sign and digits; a fraction is cut toward zero; no
// number reads as 0.
qint64 leadingNumber(QStringView text);
} // namespace AccountText
