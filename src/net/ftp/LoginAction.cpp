#include "net/ftp/LoginAction.h"

LoginAction::LoginAction(const QString &user, const QString &password, bool secure)
{
    ensureInitialized();
    myUser = user;
    myPass = password;
    mySecure = secure;
}

void LoginAction::Initialize()
{
    setName(QStringLiteral("LOGIN"));
    setTask(QStringLiteral("Logging In..."));
}

FTPCommandPtr LoginAction::SendCommand(FTPStatus &status, QString &message)
{
    if (status.Retrieve(QStringLiteral("LoggedIn"), false).toBool()) {
        status.setLoggedIn(false);
        message = QStringLiteral("Initializing session");
        return std::make_shared<FTPCommand>(QStringLiteral("REIN"), false);
    }
    return nullptr;
}

bool LoginAction::GotResponse(
    FTPStatus &status, const FTPCommandPtr &, const FTPResponsePtr &reply, FTPCommandPtr &next, QString &message)
{
    const qint64 code = reply->Code();
    auto fail = [this] {
        setFailed(true);
        return false;
    };
    auto user = [&] {
        setState(QStringLiteral("USER"));
        next = std::make_shared<FTPCommand>(QStringLiteral("USER"), myUser);
        message = QStringLiteral("Sending Username");
        return true;
    };
    if (State().isEmpty()) {
        if (!mySecure)
            return user();
        setState(QStringLiteral("AUTH"));
        next = std::make_shared<FTPCommand>(QStringLiteral("AUTH"), QStringLiteral("TLS"));
        message = QStringLiteral("Securing Connection");
        return true;
    }
    if (isState("AUTH")) {
        if (code != 234)
            return fail();
        setState(QStringLiteral("PBSZ"));
        next = std::make_shared<FTPCommand>(QStringLiteral("PBSZ"), qint64(0));
        message = QStringLiteral("Securing Connection");
        return true;
    }
    if (isState("PBSZ")) {
        if (code != 200)
            return fail();
        setState(QStringLiteral("PROT"));
        next = std::make_shared<FTPCommand>(QStringLiteral("PROT"), QStringLiteral("P"));
        message = QStringLiteral("Securing Connection");
        return true;
    }
    if (isState("PROT"))
        return code == 200 ? user() : fail();
    if (isState("USER")) {
        if (code == 230)
            return false;
        if (code != 331)
            return fail();
        setState(QStringLiteral("PASS"));
        next = std::make_shared<FTPCommand>(QStringLiteral("PASS"), myPass);
        message = QStringLiteral("Sending Password");
        return true;
    }
    if (isState("PASS")) {
        if (code != 230)
            return fail();
        setFailed(false);
        setState(QStringLiteral("PWD"));
        next = std::make_shared<FTPCommand>(QStringLiteral("PWD"), false);
        message = QStringLiteral("Getting Directory");
        return true;
    }
    if (isState("PWD"))
        status.setLoggedIn(true);
    return false;
}
