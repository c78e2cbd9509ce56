/*
 * Runs the sign-in as a state machine in which each reply chooses the next command. GotResponse
 * first handles the replies that need special treatment, then looks up the current step in
 * kTransitions and has go build the following command from kCommands. With TLS the path is AUTH,
 * PBSZ, PROT, USER, PASS, PWD; without it, it begins at USER. A true result carries a command to
 * send, while false means there is none, with setFailed marking a refused login.
 */
#include "net/ftp/LoginAction.h"

namespace
{
struct StepCommand {
    FTPAction::Step step;
    const char *verb;
    const char *message;
};

// The command each step sends and the progress text shown with it.
const StepCommand kCommands[] = {
    {FTPAction::Step::Auth, "AUTH", "Securing Connection"},
    {FTPAction::Step::Pbsz, "PBSZ", "Securing Connection"},
    {FTPAction::Step::Prot, "PROT", "Securing Connection"},
    {FTPAction::Step::User, "USER", "Sending Username"},
    {FTPAction::Step::Pass, "PASS", "Sending Password"},
    {FTPAction::Step::Pwd, "PWD", "Getting Directory"},
};

// The reply each step waits for, and the step that follows it.
struct Transition {
    FTPAction::Step from;
    qint64 code;
    FTPAction::Step to;
};
// Start and Pwd have no row because GotResponse deals with them itself. PBSZ has to precede PROT
// (RFC 4217).
const Transition kTransitions[] = {
    {FTPAction::Step::Auth, 234, FTPAction::Step::Pbsz},
    {FTPAction::Step::Pbsz, 200, FTPAction::Step::Prot},
    {FTPAction::Step::Prot, 200, FTPAction::Step::User},
    {FTPAction::Step::User, 331, FTPAction::Step::Pass},
    {FTPAction::Step::Pass, 230, FTPAction::Step::Pwd},
};
} // namespace

LoginAction::LoginAction(const QString &user, const QString &password, Tls tls)
{
    ensureInitialized();
    myUser = user;
    myPass = password;
    myTls = tls;
}

void LoginAction::Initialize()
{
    setName(QStringLiteral("LOGIN"));
    setTask(QStringLiteral("Logging In..."));
}

FTPCommandPtr LoginAction::SendCommand(FTPStatus &status, QString &message)
{
    if (status.Retrieve(QStringLiteral("LoggedIn"), false).toBool()) {
        // Cleared before REIN goes out, so the record does not claim a login while the new one is
        // still under way.
        status.setLoggedIn(false);
        message = QStringLiteral("Initializing session");
        return std::make_shared<FTPCommand>(QStringLiteral("REIN"), false);
    }
    // On a new connection the server speaks first, so there is nothing to send until its greeting
    // reaches GotResponse.
    return nullptr;
}

bool LoginAction::go(Step step, FTPCommandPtr &next, QString &message)
{
    for (const StepCommand &command : kCommands) {
        if (command.step != step)
            continue;
        // Recorded before the command is handed back, because GotResponse judges the next reply by
        // this step.
        setStep(step);
        const QString verb = QString::fromLatin1(command.verb);
        switch (step) {
        case Step::Auth:
            next = std::make_shared<FTPCommand>(verb, QStringLiteral("TLS"));
            break;
        case Step::Pbsz:
            next = std::make_shared<FTPCommand>(verb, qint64(0));
            break;
        case Step::Prot:
            next = std::make_shared<FTPCommand>(verb, QStringLiteral("P"));
            break;
        case Step::User:
            next = std::make_shared<FTPCommand>(verb, myUser);
            break;
        case Step::Pass:
            next = std::make_shared<FTPCommand>(verb, myPass);
            break;
        // Pwd lands here, the one step in the table whose command takes no parameter.
        default:
            next = std::make_shared<FTPCommand>(verb, false);
            break;
        }
        message = QString::fromLatin1(command.message);
        return true;
    }
    // A step without a row in kCommands, such as Start, sends nothing and leaves the current step
    // as it was.
    return false;
}

bool LoginAction::GotResponse(
    FTPStatus &status, const FTPCommandPtr &, const FTPResponsePtr &reply, FTPCommandPtr &next, QString &message)
{
    const qint64 code = reply->Code();
    switch (step()) {
    case Step::Start:
        // The greeting (or the reply to REIN), whatever its code.
        return go(myTls == Tls::Off ? Step::User : Step::Auth, next, message);
    case Step::Auth:
        // A server without TLS answers 5xx; only a login that merely prefers
        // TLS goes on without it.
        if (code != 234 && myTls == Tls::Preferred && code >= 500 && code <= 599)
            return go(Step::User, next, message);
        // Other codes are left to the table: 234 moves on to PBSZ, while a 4xx fails the login
        // even when TLS is only preferred.
        break;
    case Step::User:
        // No password needed: signed in, without PASS and PWD.
        if (code == 230)
            return false;
        break;
    case Step::Pwd:
        // PWD is sent only after PASS was accepted with 230, so its reply completes the login
        // whatever the code. The flag makes a later login on this record start with REIN.
        status.setLoggedIn(true);
        return false;
    default:
        break;
    }
    for (const Transition &transition : kTransitions) {
        // The row is found by step alone, and a different code then fails the login: USER answered
        // with 331 goes on to PASS, with 530 it stops.
        if (transition.from == step())
            return transition.code == code ? go(transition.to, next, message) : (setFailed(true), false);
    }
    return false;
}
