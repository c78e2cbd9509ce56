#include "FtpTestServers.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

namespace FtpTestServers
{
namespace
{
const QString kVsftpd = QStringLiteral("/usr/sbin/vsftpd");
} // namespace

bool run(const QString &program, const QStringList &arguments, const QByteArray &input, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return false;
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(30000);
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QString randomText(int length)
{
    static const char letters[] = "abcdefghijkmnpqrstuvwxyz23456789";
    QString out;
    for (int i = 0; i < length; ++i)
        out += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)]);
    return out;
}

OpenDir::OpenDir() : m_dir(QStringLiteral("/tmp/velmora-servers-XXXXXX"))
{
    QFile::setPermissions(m_dir.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
            QFile::ExeOther);
}

SystemAccount::SystemAccount()
{
    if (::geteuid() != 0) {
        m_skipReason = QStringLiteral("password logins need a system account, which only root can create here");
        return;
    }
    m_name = QStringLiteral("vmftp") + randomText(8);
    // Made for this run only; never a fixed secret.
    m_password = randomText(16);
    QDir().mkpath(home());
    QString output;
    if (!run(QStringLiteral("useradd"),
            {QStringLiteral("-M"), QStringLiteral("-d"), home(), QStringLiteral("-s"), QStringLiteral("/bin/sh"),
                m_name},
            {}, &output)) {
        m_skipReason = QStringLiteral("useradd failed: ") + output;
        m_name.clear();
        return;
    }
    if (!run(QStringLiteral("chpasswd"), {}, (m_name + QLatin1Char(':') + m_password + QLatin1Char('\n')).toUtf8()) ||
        !run(QStringLiteral("chown"), {m_name + QLatin1Char(':') + m_name, home()}))
        m_skipReason = QStringLiteral("could not set up the account");
}

SystemAccount::~SystemAccount()
{
    if (!m_name.isEmpty())
        run(QStringLiteral("userdel"), {QStringLiteral("-f"), m_name}); // its server sessions may still be closing
}

QString SystemAccount::home() const
{
    return m_base.path() + QStringLiteral("/home");
}

bool makeCertificates(const QString &dir, Certificates &out, QString *whyNot)
{
    out.caFile = dir + QStringLiteral("/ca.pem");
    out.certFile = dir + QStringLiteral("/server.pem");
    out.keyFile = dir + QStringLiteral("/server.key");
    const QString caKey = dir + QStringLiteral("/ca.key");
    const QString csr = dir + QStringLiteral("/server.csr");
    const QString ext = dir + QStringLiteral("/server.ext");
    if (!writeFile(ext, "subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\n")) {
        if (whyNot)
            *whyNot = QStringLiteral("cannot write the certificate's extensions");
        return false;
    }
    const QString openssl = QStringLiteral("openssl");
    QString output;
    const bool made = run(openssl,
                          {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                              QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                              QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=Velmora test CA"),
                              QStringLiteral("-keyout"), caKey, QStringLiteral("-out"), out.caFile},
                          {}, &output) &&
        run(openssl,
            {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-keyout"), out.keyFile,
                QStringLiteral("-out"), csr},
            {}, &output) &&
        run(openssl,
            {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), csr, QStringLiteral("-CA"),
                out.caFile, QStringLiteral("-CAkey"), caKey, QStringLiteral("-CAcreateserial"), QStringLiteral("-days"),
                QStringLiteral("2"), QStringLiteral("-extfile"), ext, QStringLiteral("-out"), out.certFile},
            {}, &output);
    if (!made && whyNot)
        *whyNot = QStringLiteral("openssl could not make a certificate: ") + output;
    return made;
}

bool Vsftpd::waitForNoSessions(std::chrono::milliseconds timeout) const
{
    const QString children = QStringLiteral("/proc/%1/task/%1/children").arg(m_server.pid());
    return TestSupport::waitFor(
        [&children] {
            QFile file(children);
            return !file.open(QIODevice::ReadOnly) || file.readAll().trimmed().isEmpty();
        },
        timeout);
}

bool Vsftpd::isInstalled()
{
    return QFile::exists(kVsftpd);
}

bool Vsftpd::start(const Options &options, QString *whyNot)
{
    QString why;
    if (!whyNot)
        whyNot = &why;
    if (!isInstalled()) {
        *whyNot = QStringLiteral("not installed");
        return false;
    }
    const QString dir = m_dir.path();
    QDir().mkpath(dir + QStringLiteral("/empty"));
    QByteArray conf = "listen=YES\nlisten_address=127.0.0.1\nbackground=NO\nseccomp_sandbox=NO\n"
                      "isolate=NO\nisolate_network=NO\nuserlist_enable=NO\nwrite_enable=YES\npasv_enable=YES\n"
                      "connect_from_port_20=NO\nport_promiscuous=NO\nxferlog_enable=NO\ndual_log_enable=NO\n";
    const quint16 port = TestSupport::freePort();
    conf += "listen_port=" + QByteArray::number(port) + '\n';
    conf += "secure_chroot_dir=" + QFile::encodeName(dir) + "/empty\n";
    conf += "vsftpd_log_file=" + QFile::encodeName(dir) + "/server.log\n";
    if (options.localTime)
        conf += "use_localtime=YES\n";
    if (options.maxPerIp > 0)
        conf += "max_per_ip=" + QByteArray::number(options.maxPerIp) + '\n';
    if (options.passivePorts > 0) {
        const int low = TestSupport::freePort();
        conf += "pasv_min_port=" + QByteArray::number(low) +
            "\npasv_max_port=" + QByteArray::number(qMin(65535, low + options.passivePorts)) + '\n';
    }
    if (options.mode == Mode::Anonymous) {
        QDir().mkpath(root());
        conf += "run_as_launching_user=YES\nanonymous_enable=YES\nno_anon_password=YES\nlocal_enable=NO\n"
                "anon_upload_enable=YES\nanon_mkdir_write_enable=YES\nanon_other_write_enable=YES\nanon_umask=022\n"
                "anon_root=" +
            QFile::encodeName(root()) + '\n';
    } else {
        conf += "anonymous_enable=NO\nlocal_enable=YES\nlocal_umask=022\npam_service_name=vsftpd\n"
                "delay_failed_login=0\n";
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (options.mode == Mode::LocalUserTls) {
        if (!makeCertificates(dir, m_certs, whyNot))
            return false;
        const QByteArray data = options.tlsData ? "YES" : "NO";
        conf += "ssl_enable=YES\nssl_ciphers=HIGH\nforce_local_logins_ssl=YES\nforce_local_data_ssl=" + data +
            "\nrequire_ssl_reuse=" + data + "\nrsa_cert_file=" + QFile::encodeName(m_certs.certFile) +
            "\nrsa_private_key_file=" + QFile::encodeName(m_certs.keyFile) + '\n';
        if (options.tls12Only) {
            const QString opensslConfig = dir + QStringLiteral("/openssl.cnf");
            if (!writeFile(opensslConfig,
                    "openssl_conf = default_conf\n[default_conf]\nssl_conf = ssl_sect\n[ssl_sect]\n"
                    "system_default = system_default_sect\n[system_default_sect]\nMaxProtocol = TLSv1.2\n")) {
                *whyNot = QStringLiteral("cannot write the OpenSSL configuration");
                return false;
            }
            environment.insert(QStringLiteral("OPENSSL_CONF"), opensslConfig);
        }
    }
    const QString confPath = dir + QStringLiteral("/vsftpd.conf");
    if (!writeFile(confPath, conf)) {
        *whyNot = QStringLiteral("cannot write the configuration");
        return false;
    }
    if (!m_server.start(kVsftpd, {confPath}, port, environment)) {
        *whyNot = QStringLiteral("did not start: ") + m_server.output();
        return false;
    }
    return true;
}

QString Vsftpd::root() const
{
    return m_dir.path() + QStringLiteral("/anon");
}

QString Vsftpd::log() const
{
    QFile file(m_dir.path() + QStringLiteral("/server.log"));
    const QString logged = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    return m_server.output() + logged;
}
} // namespace FtpTestServers
