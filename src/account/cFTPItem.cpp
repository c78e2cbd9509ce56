/*
 * Answers questions about a hosting product from its stored fields and turns the billing system's
 * text into dates and numbers. CanPublish combines three of the tests. The domain and mail
 * searches look at the product first and then one level down, at its add-ons, skipping null
 * entries. The date setters rest on parseDate, which rests on leadingNumber.
 */
#include "cFTPItem.h"

#include <limits>

#include <QLocale>

#include "core/LocalizedText.h"
#include "platform/TextCompare.h"

namespace AccountText
{
qint64 leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint64 value = 0;
    // Keeps value * 10 + 9 inside qint64: the largest value still multiplied is
    // 922337203685477570, which gives at most 9223372036854775709, just under the maximum of
    // 9223372036854775807. Further digits are read but dropped.
    constexpr qint64 kLimit = std::numeric_limits<qint64>::max() / 10 - 9;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        // A longer figure than any date or disk size stops growing.
        if (value < kLimit)
            value = value * 10 + (text.at(i).unicode() - u'0');
    }
    return negative ? -value : value;
}
} // namespace AccountText

QString cFTPItem::kNoDomain(const QString &language)
{
    return LocalizedText::lookup("cFTPItem.kNoDomain", u"NO NAME", language);
}

bool cFTPItem::CanPublish() const
{
    // requestNextProduct in cWHMCSSocket tests the same three conditions itself, so a change to
    // this rule has to be made there too.
    return isActive() && hasLogin() && isHosting();
}

void cFTPItem::ClearAddons()
{
    addOnDomains.clear();
}

void cFTPItem::ClearEmails()
{
    emailAccounts.clear();
}

namespace
{
bool removeFirst(QList<cEmailAccountPtr> &accounts, const QString &email)
{
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        if (accounts.at(i) && TextCompare::equals(accounts.at(i)->Email, email)) {
            // Returning right after the removal also keeps the loop from going on with an index
            // that the removal has shifted.
            accounts.removeAt(i);
            return true;
        }
    }
    return false;
}
} // namespace

bool cFTPItem::deleteEmailAccount(const QString &email)
{
    if (removeFirst(emailAccounts, email))
        return true;
    for (const cFTPItemPtr &addOn : std::as_const(addOnDomains)) {
        if (addOn && removeFirst(addOn->emailAccounts, email))
            return true;
    }
    return false;
}

QString cFTPItem::GetNextDueDateAsString() const
{
    if (!nextDueDate)
        return QStringLiteral("Unknown");
    return QLocale().toString(*nextDueDate, QLocale::LongFormat);
}

bool cFTPItem::hasDomain(const QString &domain) const
{
    if (TextCompare::equals(Server, domain))
        return true;
    for (const cFTPItemPtr &addOn : addOnDomains) {
        if (addOn && TextCompare::equals(addOn->Server, domain))
            return true;
    }
    return false;
}

bool cFTPItem::hasLogin() const
{
    return !userName.isEmpty() && !password.isEmpty();
}

bool cFTPItem::isActive() const
{
    return TextCompare::equals(status, u"Active");
}

bool cFTPItem::isExpired() const
{
    return TextCompare::equals(status, u"Expired");
}

bool cFTPItem::isHosting() const
{
    return !Server.isEmpty() && !TextCompare::equals(Server, kNoDomain()) && Server.contains(u'.');
}

bool cFTPItem::isPending() const
{
    return TextCompare::equals(status, u"Pending");
}

bool cFTPItem::isSuspended() const
{
    return TextCompare::equals(status, u"Suspended");
}

bool cFTPItem::noMoreDiskSpace() const
{
    return false;
}

std::optional<QDate> cFTPItem::parseDate(const QString &text)
{
    // The billing system writes a missing date as zeros.
    if (text.startsWith(u"0000"))
        return std::nullopt;
    const QStringView view(text);
    const qint64 year = AccountText::leadingNumber(view.left(4));
    // For "2024-05-17" the year comes from "2024", the month from "05-17", where leadingNumber
    // stops at the hyphen and gives 5, and the day from the last two characters, 17. A text too
    // short to hold a month gets 0 and fails the range test.
    const qint64 month = text.size() > 5 ? AccountText::leadingNumber(view.mid(5, 7)) : 0;
    const qint64 day = AccountText::leadingNumber(view.right(qMin<qsizetype>(2, view.size())));
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    const QDate date(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
    // "2023-02-30" passes the ranges above and is refused here.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

void cFTPItem::SetNextDueDate(const QString &text)
{
    // Text without a real date clears the earlier one, and GetNextDueDateAsString then answers
    // "Unknown".
    nextDueDate = parseDate(text);
}

void cFTPItem::SetRegistrationDate(const QString &text)
{
    registrationDate = parseDate(text);
}
