/*
 * Flattens the signed-in account's products and their add-on domains into one list, built anew on
 * each call.
 */
#include "PagloomTargets.h"

#include "account/mWHMCS.h"

namespace PagloomTargets
{
std::optional<QList<Row>> rows()
{
    // Signed out gives no list, while an account without hosting gives an empty one.
    if (!mWHMCS::isSignedIn)
        return std::nullopt;
    QList<Row> list;
    for (const cFTPItemPtr &product : std::as_const(mWHMCS::mFTPAccounts)) {
        if (!product || !product->isHosting())
            continue;
        list.append({product->Server, product});
        for (const cFTPItemPtr &addOn : std::as_const(product->addOnDomains)) {
            if (addOn)
                list.append({addOn->Server, addOn});
        }
    }
    return list;
}
} // namespace PagloomTargets
