#include "UploadServers.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>

namespace UploadServers
{
namespace
{
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}
} // namespace

bool run(const QString &program, const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return false;
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

OpenDir::OpenDir() : m_dir(QStringLiteral("/tmp/velmora-upload-XXXXXX"))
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
    m_name = QStringLiteral("vmup") + QString::number(::getpid());
    // Made for this run only; never a fixed secret.
    m_password = QStringLiteral("Pw-") + QString::number(quint64(::getpid()) * 7919 + quint64(::time(nullptr)), 36);
    QDir().mkpath(home());
    if (!run(QStringLiteral("useradd"),
            {QStringLiteral("-M"), QStringLiteral("-d"), home(), QStringLiteral("-s"), QStringLiteral("/bin/sh"),
                m_name})) {
        m_skipReason = QStringLiteral("useradd failed");
        m_name.clear();
        return;
    }
    if (!run(QStringLiteral("chpasswd"), {}, (m_name + QLatin1Char(':') + m_password + QLatin1Char('\n')).toUtf8()) ||
        !run(QStringLiteral("chown"), {m_name, home()}))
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

bool makeCertificates(const QString &dir, Certificates &out)
{
    out.caFile = dir + QStringLiteral("/ca.pem");
    out.certFile = dir + QStringLiteral("/server.pem");
    out.keyFile = dir + QStringLiteral("/server.key");
    const QString caKey = dir + QStringLiteral("/ca.key");
    const QString csr = dir + QStringLiteral("/server.csr");
    const QString ext = dir + QStringLiteral("/server.ext");
    if (!writeFile(ext, "subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"))
        return false;
    const QString openssl = QStringLiteral("openssl");
    return run(openssl,
               {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=Velmora test CA"), QStringLiteral("-keyout"), caKey, QStringLiteral("-out"),
                   out.caFile}) &&
        run(openssl,
            {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-keyout"), out.keyFile,
                QStringLiteral("-out"), csr}) &&
        run(openssl,
            {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), csr, QStringLiteral("-CA"),
                out.caFile, QStringLiteral("-CAkey"), caKey, QStringLiteral("-CAcreateserial"), QStringLiteral("-days"),
                QStringLiteral("2"), QStringLiteral("-extfile"), ext, QStringLiteral("-out"), out.certFile});
}

bool Vsftpd::start(const Options &options)
{
    const QString dir = m_dir.path();
    QDir().mkpath(dir + QStringLiteral("/empty"));
    QByteArray conf = "listen=YES\nlisten_address=127.0.0.1\nbackground=NO\nseccomp_sandbox=NO\n"
                      "xferlog_enable=NO\nwrite_enable=YES\npasv_enable=YES\nuse_localtime=YES\n";
    const quint16 port = TestSupport::freePort();
    conf += "listen_port=" + QByteArray::number(port) + '\n';
    conf += "secure_chroot_dir=" + QFile::encodeName(dir) + "/empty\n";
    if (options.maxPerIp > 0)
        conf += "max_per_ip=" + QByteArray::number(options.maxPerIp) + '\n';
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
    if (options.mode == Mode::LocalUserTls) {
        if (!makeCertificates(dir, m_certs))
            return false;
        conf += "ssl_enable=YES\nforce_local_logins_ssl=YES\nforce_local_data_ssl=NO\nrequire_ssl_reuse=NO\n"
                "rsa_cert_file=" +
            QFile::encodeName(m_certs.certFile) + "\nrsa_private_key_file=" + QFile::encodeName(m_certs.keyFile) + '\n';
    }
    const QString confPath = dir + QStringLiteral("/vsftpd.conf");
    if (!writeFile(confPath, conf))
        return false;
    return m_server.start(QStringLiteral("/usr/sbin/vsftpd"), {confPath}, port);
}

QString Vsftpd::root() const
{
    return m_dir.path() + QStringLiteral("/anon");
}

bool Sshd::start(const QString &allowedUser)
{
    const QString dir = m_dir.path();
    const QString hostKey = dir + QStringLiteral("/hostkey");
    if (!run(QStringLiteral("ssh-keygen"),
            {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"), QString(),
                QStringLiteral("-f"), hostKey}))
        return false;
    // sshd will not start without its privilege separation folder.
    QDir().mkpath(QStringLiteral("/run/sshd"));
    const quint16 port = TestSupport::freePort();
    const QByteArray conf = "Port " + QByteArray::number(port) + "\nListenAddress 127.0.0.1\nHostKey " +
        QFile::encodeName(hostKey) + "\nPidFile " + QFile::encodeName(dir) + "/sshd.pid\n" +
        "UsePAM no\nPasswordAuthentication yes\nKbdInteractiveAuthentication no\nPubkeyAuthentication no\n"
        "AuthorizedKeysFile none\nStrictModes no\nAllowUsers " +
        allowedUser.toUtf8() + "\nSubsystem sftp internal-sftp\n";
    const QString confPath = dir + QStringLiteral("/sshd_config");
    if (!writeFile(confPath, conf))
        return false;
    return m_server.start(QStringLiteral("/usr/sbin/sshd"),
        {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), confPath}, port);
}

QString Sshd::knownHostsLine() const
{
    QFile pub(m_dir.path() + QStringLiteral("/hostkey.pub"));
    if (!pub.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> fields = pub.readAll().trimmed().split(' ');
    if (fields.size() < 2)
        return {};
    return QStringLiteral("[127.0.0.1]:") + QString::number(port()) + QLatin1Char(' ') +
        QString::fromLatin1(fields.at(0)) + QLatin1Char(' ') + QString::fromLatin1(fields.at(1));
}

bool StallingFtpServer::start()
{
    if (!m_control.listen(QHostAddress::LocalHost, 0) || !m_data.listen(QHostAddress::LocalHost, 0))
        return false;
    connect(&m_control, &QTcpServer::newConnection, this, &StallingFtpServer::onControl);
    connect(&m_data, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_data.nextPendingConnection()) {
            // Held open and never read.
            s->setReadBufferSize(1);
            s->setParent(this);
            m_held.append(s);
        }
    });
    return true;
}

void StallingFtpServer::onControl()
{
    while (QTcpSocket *socket = m_control.nextPendingConnection()) {
        socket->setParent(this);
        socket->write("220 stalling server\r\n");
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine().trimmed();
                const QByteArray verb = line.split(' ').value(0).toUpper();
                const quint16 p = m_data.serverPort();
                if (verb == "USER")
                    socket->write("331 password please\r\n");
                else if (verb == "PASS")
                    socket->write("230 logged in\r\n");
                else if (verb == "PWD")
                    socket->write("257 \"/\"\r\n");
                else if (verb == "EPSV")
                    socket->write("229 Entering Extended Passive Mode (|||" + QByteArray::number(p) + "|)\r\n");
                else if (verb == "PASV")
                    socket->write("227 Entering Passive Mode (127,0,0,1," + QByteArray::number(p / 256) + ',' +
                        QByteArray::number(p % 256) + ")\r\n");
                else if (verb == "STOR")
                    socket->write("150 go ahead\r\n");
                else if (verb == "QUIT")
                    socket->write("221 bye\r\n");
                else
                    socket->write("200 ok\r\n");
            }
        });
    }
}
} // namespace UploadServers
