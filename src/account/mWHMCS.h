#pragma once

// The hosting account as the whole program sees it: the products of the last
// sign-in and the two sign-in flags. Only the sign-in client writes them; the
// publishing and settings windows read them. Main thread only.

#include <QString>

#include "cFTPItem.h"

namespace mWHMCS
{
// True once a sign-in has delivered at least one product.
extern bool isSignedIn;
// A sign-in request is under way.
extern bool isSigningIn;
// The products of the signed-in account, in the order the billing system listed them.
extern cFTPItemList mFTPAccounts;

void AddFTPaccount(const cFTPItemPtr &item);
// Empties the list; the flags stay as they are.
void ResetFTPAccounts();
// Opens the billing system's client area in the web browser. The address is
// the same whatever the arguments hold.
void Login(const QString &email, const QString &page);

// Both flags false and the list empty (tests).
void ResetForTesting();
} // namespace mWHMCS
