#pragma once

// Signs in on a freshly opened control connection: answers the greeting,
// secures the connection with AUTH TLS when asked, sends USER and PASS, and
// asks PWD so that the status record knows the working directory.
//
// Departure: a secure login asks PROT P, not PROT C, so that data
// connections are encrypted too, as servers that enforce FTPS require. A
// refused AUTH TLS fails the login; it never falls back to clear text.

#include "net/ftp/FTPAction.h"

class LoginAction final : public FTPAction
{
public:
    LoginAction(const QString &user, const QString &password, bool secure);

protected:
    void Initialize() override;
    FTPCommandPtr SendCommand(FTPStatus &status, QString &message) override;
    bool GotResponse(FTPStatus &status, const FTPCommandPtr &last, const FTPResponsePtr &reply, FTPCommandPtr &next,
        QString &message) override;

private:
    QString myUser;
    QString myPass;
    bool mySecure = false;
};
