#pragma once

// The hosting sites the publishing window offers on its second page: each
// product of the signed-in account with a domain name, directly followed by
// its add-on domains, in the order of the account's answer. A product without
// a usable domain is left out with its add-on domains; an add-on domain is
// taken as it is. Nothing else of a product (status, dates, disk use) counts.

#include <optional>

#include <QList>
#include <QMetaType>
#include <QString>

#include "account/cFTPItem.h"

// A hosting site travels as a popup row's tag.
Q_DECLARE_METATYPE(cFTPItemPtr)

namespace PagloomTargets
{
struct Row {
    QString text; // the domain, as the account's answer has it
    cFTPItemPtr site;
};
// The rows for the signed-in account; nothing while nobody is signed in.
std::optional<QList<Row>> rows();
} // namespace PagloomTargets
