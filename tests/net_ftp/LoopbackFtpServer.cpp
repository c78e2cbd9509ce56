/*
 * Brings up a real FTP server as a child process and cleans up after it. start makes one temporary
 * folder for configuration, keys and log and another as the FTP root, creates a certificate if TLS
 * is wanted, then tries vsftpd and after it pyftpdlib. An attempt sets user and password, writes
 * its files and launches the server on a free port; what a failed vsftpd attempt left behind is
 * undone before the next one. Reasons for failure are passed up as text and joined when both
 * attempts fail.
 */
#include "LoopbackFtpServer.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

namespace
{
const QString kVsftpd = QStringLiteral("/usr/sbin/vsftpd");
// Debian's python, which has python3-pyftpdlib; another python on PATH may not.
const QString kPython = QStringLiteral("/usr/bin/python3");

// Runs a program to its end and returns true only for a normal exit with code 0. Output is filled
// for failing programs too, so callers can quote it, but is left untouched if the program could
// not be started.
bool run(const QString &program, const QStringList &arguments, const QByteArray &input = QByteArray(),
    QString *output = nullptr)
{
    QProcess process;
    // Tools print their complaints on stderr; merged, they end up in output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return false;
    if (!input.isEmpty())
        process.write(input);
    // A program that reads its input to the end, like chpasswd, would otherwise keep waiting for
    // more.
    process.closeWriteChannel();
    process.waitForFinished(30000);
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Replaces an existing file. The file is closed on return, so a server started afterwards reads
// the full text.
bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return true;
}

QString randomText(int length)
{
    // l, o, 0 and 1 are left out as easy to confuse. That leaves 32 characters; sizeof is 33 with
    // the closing zero, so bounded(32) gives an index from 0 to 31.
    static const char letters[] = "abcdefghijkmnpqrstuvwxyz23456789";
    QString out;
    for (int i = 0; i < length; ++i)
        out += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return out;
}

// Takes eight arguments in the order startPyftpdlib lists them; a change to one needs the same
// change to the other. The passive range ends before low + 20, so it has 20 ports.
const char *const kPyftpdlibScript = R"(import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer
port, root, user, password, tls, cert, key, low = sys.argv[1:9]
auth = DummyAuthorizer()
auth.add_user(user, password, root, perm="elradfmwMT")
handler = TLS_FTPHandler if tls == "1" else FTPHandler
if tls == "1":
    handler.certfile = cert
    handler.keyfile = key
    handler.tls_control_required = True
    handler.tls_data_required = True
handler.authorizer = auth
handler.passive_ports = range(int(low), int(low) + 20)
FTPServer(("127.0.0.1", int(port)), handler).serve_forever()
)";
} // namespace

LoopbackFtpServer::~LoopbackFtpServer()
{
    // The server goes first, since userdel refuses an account that still has running processes.
    m_process.stop();
    removeAccount();
}

QString LoopbackFtpServer::log() const
{
    // vsftpd is told to write server.log. pyftpdlib gets no log file, so for it the captured
    // process output is returned.
    QFile file(m_work ? m_work->filePath(QStringLiteral("server.log")) : QString());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : m_process.output();
}

void LoopbackFtpServer::removeAccount()
{
    // The flag limits userdel to an account made by this object and makes a second call do
    // nothing.
    if (m_accountMade) {
        run(QStringLiteral("userdel"), {m_user});
        m_accountMade = false;
    }
}

bool LoopbackFtpServer::makeCertificate(QString *whyNot)
{
    const QString key = m_work->filePath(QStringLiteral("key.pem"));
    const QString cert = m_work->filePath(QStringLiteral("cert.pem"));
    QString output;
    // -nodes leaves the key without a passphrase, as nobody is there to type one. The name is also
    // given as subjectAltName, because TLS clients check the host against that rather than the CN.
    if (!run(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                QStringLiteral("-addext"), QStringLiteral("subjectAltName=DNS:localhost")},
            QByteArray(), &output)) {
        *whyNot = QStringLiteral("openssl could not make a certificate: ") + output;
        return false;
    }
    // The certificate is self-signed, so a client that is to accept the server needs this same
    // certificate as its authority.
    m_certificates = QSslCertificate::fromPath(cert);
    return !m_certificates.isEmpty();
}

bool LoopbackFtpServer::start(bool tls, QString *whyNot)
{
    m_work = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/velmora-ftp-work-XXXXXX"));
    m_root = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/velmora-ftp-root-XXXXXX"));
    if (!m_work->isValid() || !m_root->isValid()) {
        *whyNot = QStringLiteral("no temporary folder");
        return false;
    }
    // Comes before either server is tried, since their settings name the key and certificate files
    // in m_work.
    if (tls && !makeCertificate(whyNot))
        return false;
    const bool forcePython = qEnvironmentVariable("VELMORA_FTP_SERVER") == QLatin1String("pyftpdlib");
    QString vsftpdWhy;
    if (!forcePython && startVsftpd(tls, &vsftpdWhy))
        return true;
    // vsftpd may have failed after its account was made, so both are cleared before pyftpdlib sets
    // its own user and password.
    m_process.stop();
    removeAccount();
    QString pythonWhy;
    if (startPyftpdlib(tls, &pythonWhy))
        return true;
    *whyNot = QStringLiteral("vsftpd: ") + (forcePython ? QStringLiteral("not asked for") : vsftpdWhy) +
        QStringLiteral("; pyftpdlib: ") + pythonWhy;
    return false;
}

bool LoopbackFtpServer::startVsftpd(bool tls, QString *whyNot)
{
    // The checks that change nothing come first, so a return from here or from the root check
    // leaves nothing to undo.
    if (!QFile::exists(kVsftpd)) {
        *whyNot = QStringLiteral("not installed");
        return false;
    }
    if (geteuid() != 0) {
        *whyNot = QStringLiteral("needs root to create its throw-away account");
        return false;
    }
    // The random part keeps test runs at the same time apart. 6 + 8 = 14 characters stay within
    // the 32 that Linux allows for a user name.
    m_user = QStringLiteral("velftp") + randomText(8);
    m_password = randomText(16);
    QString output;
    // -M because the temporary folder already exists as the home. A real shell is given because
    // PAM setups for FTP often refuse accounts whose shell is not listed in /etc/shells.
    if (!run(QStringLiteral("useradd"),
            {QStringLiteral("-M"), QStringLiteral("-d"), root(), QStringLiteral("-s"), QStringLiteral("/bin/sh"),
                m_user},
            QByteArray(), &output)) {
        *whyNot = QStringLiteral("useradd failed: ") + output;
        return false;
    }
    // Set right after useradd succeeds, so that any failure below still leads to the account being
    // removed.
    m_accountMade = true;
    // The password goes through standard input, so it does not show up in the process list. The
    // chown lets the account write to its home and relies on useradd having made a group of the
    // same name.
    if (!run(QStringLiteral("chpasswd"), {}, (m_user + QLatin1Char(':') + m_password + QLatin1Char('\n')).toUtf8()) ||
        !run(QStringLiteral("chown"), {m_user + QLatin1Char(':') + m_user, root()})) {
        *whyNot = QStringLiteral("could not set up the account");
        return false;
    }
    // Mode 0755. A temporary folder starts out open to its owner alone.
    QFile::setPermissions(root(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
            QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const QString empty = m_work->filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);

    const quint16 port = TestSupport::freePort();
    const quint16 low = TestSupport::freePort();
    // background=NO keeps vsftpd a child that m_process can stop. The passive range is low to low
    // + 20, cut off at the highest port: 40000 gives 40000 to 40020, 65530 gives 65530 to 65535.
    QString config = QStringLiteral("listen=YES\nlisten_address=127.0.0.1\nlisten_port=%1\nbackground=NO\n"
                                    "anonymous_enable=NO\nlocal_enable=YES\nwrite_enable=YES\nlocal_umask=022\n"
                                    "pasv_enable=YES\npasv_min_port=%2\npasv_max_port=%3\n"
                                    "seccomp_sandbox=NO\nisolate=NO\nisolate_network=NO\n"
                                    "secure_chroot_dir=%4\nuserlist_enable=NO\npam_service_name=vsftpd\n"
                                    "xferlog_enable=NO\nvsftpd_log_file=%5\ndual_log_enable=NO\n"
                                    "connect_from_port_20=NO\nport_promiscuous=NO\n")
                         .arg(port)
                         .arg(low)
                         .arg(qMin(65535, low + 20))
                         .arg(empty, m_work->filePath(QStringLiteral("server.log")));
    if (tls) {
        // Logins and data are refused without TLS, and a data connection must resume the TLS
        // session of its control connection, so a client has to support session reuse.
        config += QStringLiteral("ssl_enable=YES\nrsa_cert_file=%1\nrsa_private_key_file=%2\n"
                                 "force_local_logins_ssl=YES\nforce_local_data_ssl=YES\nssl_ciphers=HIGH\n"
                                 "require_ssl_reuse=YES\n")
                      .arg(m_work->filePath(QStringLiteral("cert.pem")), m_work->filePath(QStringLiteral("key.pem")));
    }
    const QString configPath = m_work->filePath(QStringLiteral("vsftpd.conf"));
    if (!writeText(configPath, config)) {
        *whyNot = QStringLiteral("cannot write the configuration");
        return false;
    }
    // vsftpd 3.0.3 truncates uploads made over TLS 1.3 ("426 Failure reading
    // network stream", with any client); the server is kept at TLS 1.2.
    const QString opensslConfig = m_work->filePath(QStringLiteral("openssl.cnf"));
    writeText(opensslConfig,
        QStringLiteral("openssl_conf = default_conf\n[default_conf]\nssl_conf = ssl_sect\n[ssl_sect]\n"
                       "system_default = system_default_sect\n[system_default_sect]\nMaxProtocol = TLSv1.2\n"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set for the child process alone; the OpenSSL inside the test program keeps its own limits.
    environment.insert(QStringLiteral("OPENSSL_CONF"), opensslConfig);
    if (!m_process.start(kVsftpd, {configPath}, port, environment)) {
        *whyNot = QStringLiteral("did not start: ") + m_process.output();
        return false;
    }
    // The configuration sets no chroot, so after login the remote path is the real path on disk.
    m_remoteRoot = root();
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
    // OpenSSL is tried as well because pyftpdlib offers TLS_FTPHandler, which the script imports,
    // only when that module is present.
    if (!run(kPython, {QStringLiteral("-c"), QStringLiteral("import pyftpdlib, OpenSSL")})) {
        *whyNot = QStringLiteral("python3-pyftpdlib is not installed");
        return false;
    }
    // A fixed name will do: this user exists just inside the server process, not on the system.
    m_user = QStringLiteral("velftp");
    m_password = randomText(16);
    const QString script = m_work->filePath(QStringLiteral("serve.py"));
    writeText(script, QString::fromUtf8(kPyftpdlibScript));
    const quint16 port = TestSupport::freePort();
    const quint16 low = TestSupport::freePort();
    // Same order as sys.argv[1:9] in the script. Capping low at 65515 keeps all 20 passive ports
    // valid: 65530 becomes 65515, giving 65515 to 65534.
    const QStringList arguments {script, QString::number(port), root(), m_user, m_password,
        tls ? QStringLiteral("1") : QStringLiteral("0"), m_work->filePath(QStringLiteral("cert.pem")),
        m_work->filePath(QStringLiteral("key.pem")), QString::number(qMin(65515, int(low)))};
    if (!m_process.start(kPython, arguments, port)) {
        *whyNot = QStringLiteral("did not start: ") + m_process.output();
        return false;
    }
    // pyftpdlib shows the user's folder as the top of the tree, unlike vsftpd above.
    m_remoteRoot = QStringLiteral("/");
    m_kind = QStringLiteral("pyftpdlib");
    return true;
}
