#pragma once

// Signs in on a freshly opened control connection: answers the greeting,
// secures the connection with AUTH TLS when asked, sends USER and PASS, and
// asks PWD so that the status record knows the working directory.
//
// Departures: a secure login asks PROT P, not PROT C, so that data
// connections are encrypted too, as servers that enforce FTPS require.
// TLS is Required (any refusal of AUTH TLS fails the login) or Preferred:
// then only a 5xx answer to AUTH TLS, a server without TLS, lets the login go
// on in clear text; a 4xx answer or a failed handshake still fails it.

#include "net/ftp/FTPAction.h"

class LoginAction final : public FTPAction
{
public:
    enum class Tls { Off, Preferred, Required };

    LoginAction(const QString &user, const QString &password, Tls tls);

protected:
    void Initialize() override;
    FTPCommandPtr SendCommand(FTPStatus &status, QString &message) override;
    bool GotResponse(FTPStatus &status, const FTPCommandPtr &last, const FTPResponsePtr &reply, FTPCommandPtr &next,
        QString &message) override;

private:
    // Moves to `step`, sending its command.
    bool go(Step step, FTPCommandPtr &next, QString &message);

    QString myUser;
    QString myPass;
    Tls myTls = Tls::Off;
};
