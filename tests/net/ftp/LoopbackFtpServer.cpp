/*
 * Starts one real FTP server and keeps what a client needs to log in to it. start tries vsftpd
 * first and pyftpdlib second; the attempt that succeeds fills in user, password, both roots and
 * kind. port() and log() turn to m_vsftpd whenever it is set, so a failed vsftpd must be released
 * before the python server takes over. The destructor ends whichever server runs through stop.
 */
#include "LoopbackFtpServer.h"

#include <QDir>
#include <QFile>

#include "TestSupport.h"

namespace
{
// Debian's python, which has python3-pyftpdlib; another python on PATH may not.
const QString kPython = QStringLiteral("/usr/bin/python3");

// Folder, user and password arrive as the first three arguments, in the order startPyftpdlib
// passes them, so no value has to be quoted into the script's text.
const char *const kPyftpdlibScript = R"(import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
root, user, password = sys.argv[1:4]
auth = DummyAuthorizer()
auth.add_user(user, password, root, perm="elradfmwMT")
handler = FTPHandler
handler.authorizer = auth
# Port 0: the system picks a free port, which the test reads back.
FTPServer(("127.0.0.1", 0), handler).serve_forever()
)";
} // namespace

LoopbackFtpServer::~LoopbackFtpServer()
{
    stop();
}

void LoopbackFtpServer::stop()
{
    m_vsftpd.reset();
    m_account.reset();
    m_python.stop();
}

QString LoopbackFtpServer::log() const
{
    return m_vsftpd ? m_vsftpd->log() : m_python.output();
}

bool LoopbackFtpServer::start(bool tls, QString *whyNot)
{
    const bool forcePython = qEnvironmentVariable("VELMORA_FTP_SERVER") == QLatin1String("pyftpdlib");
    QString vsftpdWhy;
    if (!forcePython && startVsftpd(tls, &vsftpdWhy))
        return true;
    // A failed vsftpd attempt can leave m_vsftpd and m_account set; both must go before pyftpdlib
    // is tried.
    stop();
    QString pythonWhy;
    if (startPyftpdlib(tls, &pythonWhy))
        return true;
    *whyNot = QStringLiteral("vsftpd: ") + (forcePython ? QStringLiteral("not asked for") : vsftpdWhy) +
        QStringLiteral("; pyftpdlib: ") + pythonWhy;
    return false;
}

bool LoopbackFtpServer::startVsftpd(bool tls, QString *whyNot)
{
    using FtpTestServers::Vsftpd;
    if (!Vsftpd::isInstalled()) {
        *whyNot = QStringLiteral("not installed");
        return false;
    }
    m_account = std::make_unique<FtpTestServers::SystemAccount>();
    if (!m_account->skipReason().isEmpty()) {
        *whyNot = m_account->skipReason();
        return false;
    }
    Vsftpd::Options options;
    options.mode = tls ? Vsftpd::Mode::LocalUserTls : Vsftpd::Mode::LocalUser;
    options.tlsData = true;
    options.tls12Only = true;
    options.localTime = false;
    m_vsftpd = std::make_unique<Vsftpd>();
    if (!m_vsftpd->start(options, whyNot))
        return false;
    // Without TLS the list stays empty, and a client then has no extra certificate to trust.
    if (tls)
        m_certificates = QSslCertificate::fromPath(m_vsftpd->certificates().caFile);
    m_user = m_account->name();
    m_password = m_account->password();
    m_root = m_account->home();
    // The client sees the account's full local path here, whereas pyftpdlib shows its folder as
    // "/". Remote paths in tests therefore have to start from remoteRoot().
    m_remoteRoot = m_root;
    m_kind = QStringLiteral("vsftpd");
    return true;
}

bool LoopbackFtpServer::startPyftpdlib(bool tls, QString *whyNot)
{
    if (tls) {
        // Seen here with pyftpdlib 1.5.7: its TLS data connections close
        // before all data has left, while it reports the transfer complete.
        *whyNot = QStringLiteral("pyftpdlib's TLS data connections lose data; the TLS cases need vsftpd");
        return false;
    }
    // Imports the module in a short run of the same interpreter that will serve, so a missing
    // package is told apart from a server that fails to start.
    if (!FtpTestServers::run(kPython, {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")})) {
        *whyNot = QStringLiteral("python3-pyftpdlib is not installed");
        return false;
    }
    // Holds the served folder, the script and the log; QTemporaryDir deletes it all with this
    // object, after the destructor has called stop.
    m_pythonDir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/velmora-ftp-work-XXXXXX"));
    if (!m_pythonDir->isValid()) {
        *whyNot = QStringLiteral("no temporary folder");
        return false;
    }
    m_root = m_pythonDir->filePath(QStringLiteral("root"));
    QDir().mkpath(m_root);
    m_user = QStringLiteral("velftp");
    m_password = FtpTestServers::randomText(16);
    const QString script = m_pythonDir->filePath(QStringLiteral("serve.py"));
    TestSupport::writeFile(script, kPyftpdlibScript);
    if (!m_python.start(
            kPython, {script, m_root, m_user, m_password}, m_pythonDir->filePath(QStringLiteral("server.log")))) {
        *whyNot = QStringLiteral("did not start");
        return false;
    }
    // The script binds to port 0, so the number has to be read from the running process; 0 here
    // counts as a failed start.
    m_port = m_python.waitForListeningPort();
    if (m_port == 0 || !FtpTestServers::answersFtp(m_port)) {
        *whyNot = QStringLiteral("did not answer: ") + m_python.output();
        return false;
    }
    m_remoteRoot = QStringLiteral("/");
    m_kind = QStringLiteral("pyftpdlib");
    return true;
}
