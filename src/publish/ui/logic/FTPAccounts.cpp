/*
 * Holds the accounts in order and converts the list to and from its settings element, leaving the
 * fields of each account to FTPAccountItem.
 */
#include "FTPAccounts.h"

#include "core/TransportManager.h"

FTPAccounts::FTPAccounts(QList<FTPAccountItemPtr> items) : AccountItems(std::move(items)) { }

FTPAccounts::FTPAccounts(const QDomNode &node)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!TransportManager::IsIgnorable(child))
            AccountItems.append(std::make_shared<FTPAccountItem>(child));
    }
}

FTPAccountItemPtr FTPAccounts::Item(qint64 index) const
{
    // Both -1 and Count() give null, so callers must check the result.
    if (index < 0 || index >= Count())
        return nullptr;
    return AccountItems.at(index);
}

QDomElement FTPAccounts::AsXMLElement() const
{
    QDomElement element = TransportManager::NewXMLElement(QStringLiteral("Accounts"));
    for (const FTPAccountItemPtr &item : AccountItems) {
        // Null accounts are skipped, so a list read back can be shorter than Count() was.
        if (item)
            element.appendChild(item->AsXMLElement());
    }
    return element;
}

void FTPAccounts::registerDecoders()
{
    // Each decoder builds its object straight from the node it is given.
    TransportManager::RegisterDecoder(
        QStringLiteral("Accounts"), [](const QDomNode &node) { return std::make_shared<FTPAccounts>(node); });
    TransportManager::RegisterDecoder(
        QStringLiteral("AccountItem"), [](const QDomNode &node) { return std::make_shared<FTPAccountItem>(node); });
}
