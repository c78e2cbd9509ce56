#pragma once

// One mail account of a hosting product, as the hosting API lists it.

#include <memory>

#include <QString>

class cEmailAccount final
{
public:
    QString Email; // the address; deleteEmailAccount finds the account by it
    QString Login; // the login as listed; only logins with "@" are kept
    QString Password; // not filled by the sign-in
    qint64 Quota = 0; // not filled by the sign-in
};

using cEmailAccountPtr = std::shared_ptr<cEmailAccount>;
