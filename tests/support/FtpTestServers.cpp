/*
 * Runs real FTP and SSH servers on loopback for tests, with system accounts to log in to. Each
 * server writes its configuration to a temporary folder, gets a port picked by the system and
 * counts as started only once it has answered there; failures are explained through whyNot. vsftpd
 * is one long-running process whose port is read from /proc, while sshd is launched anew for each
 * connection accepted here. Accounts and folders carry the pid and start time of their test
 * process in their names, which lets a later run remove what a dead one left behind.
 */
#include "FtpTestServers.h"

#include <csignal>
#include <mutex>

#include <sys/prctl.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTcpSocket>
#include <QThread>

#include "TestSupport.h"

namespace FtpTestServers
{
namespace
{
// Full paths, because /usr/sbin is often not on an ordinary user's search path.
const QString kVsftpd = QStringLiteral("/usr/sbin/vsftpd");
const QString kSshd = QStringLiteral("/usr/sbin/sshd");
// Only tests make accounts or folders with these names.
const QString kAccountPrefix = QStringLiteral("vmtest");
// removeLeftovers() spells out this prefix and the account prefix in its patterns, so they must
// change together.
const QString kFolderPrefix = QStringLiteral("velmora-servers-");

// The start time of a process in clock ticks since boot (field 22 of
// /proc/pid/stat): with the pid it names one process, even after the pid
// is used again.
QString startTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    // The command name may hold blanks and parentheses: fields start after the last ')'.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // The first field after the name is field 3, so field 22 has index 19. An empty result means
    // that the process is gone or could not be read.
    return fields.size() > 19 ? QString::fromLatin1(fields.at(19)) : QString();
}

// "<pid>x<start ticks>": what names this process in accounts and folders.
QString ownerTag()
{
    // Worked out once per process; pid 4711 started at tick 98765 gives "4711x98765".
    static const QString tag = QString::number(::getpid()) + QLatin1Char('x') + startTicks(::getpid());
    return tag;
}

bool ownerIsGone(const QString &pid, const QString &ticks)
{
    // A missing process gives no ticks, and a reused pid gives different ones. What belongs to
    // 4711x98765 is therefore abandoned even if a new process 4711 has started at tick 120000.
    const QString now = startTicks(pid.toLongLong());
    return now.isEmpty() || now != ticks;
}

// A process of ours ends with the test process, even when that is killed.
void dieWithParent()
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
}

// The TCP ports the process listens on (IPv4 and IPv6), from /proc.
QList<quint16> listeningPorts(qint64 pid)
{
    // Works in two steps: the links in the process's fd folder give the inode numbers of its
    // sockets, and the kernel's TCP tables then tell which of those are listening and where.
    QSet<QByteArray> inodes;
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    // Links to sockets lead to no real file, and QDir lists such entries only with the System
    // flag.
    const QStringList entries = QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        char target[128] = {};
        // readlink() adds no terminator, so the length comes from its result. A descriptor closed
        // in the meantime gives -1 and so an empty link.
        const ssize_t n =
            ::readlink(QFile::encodeName(fds + QLatin1Char('/') + entry).constData(), target, sizeof target - 1);
        const QByteArray link(target, n > 0 ? qsizetype(n) : 0);
        // For "socket:[12345]" the 8 characters in front and the closing bracket are dropped,
        // which leaves 12345.
        if (link.startsWith("socket:[") && link.endsWith(']'))
            inodes.insert(link.mid(8, link.size() - 9));
    }
    QList<quint16> ports;
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray &line : lines) {
            // The columns are padded with blanks, hence simplified(). The port follows the colon
            // in hexadecimal: 0100007F:1F90 is port 8080. The heading line drops out because its
            // fourth column is not 0A.
            const QList<QByteArray> f = line.simplified().split(' ');
            // local address, state 0A (LISTEN), inode
            if (f.size() > 9 && f.at(3) == "0A" && inodes.contains(f.at(9)))
                ports.append(quint16(f.at(1).split(':').value(1).toUInt(nullptr, 16)));
        }
    }
    return ports;
}

// An unreadable file and an empty one both give an empty string.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

// Blocks until the program ends, for up to 5 seconds to start and 30 to finish. Only a normal exit
// with code 0 counts as success.
bool run(const QString &program, const QStringList &arguments, const QByteArray &input, QString *output)
{
    QProcess process;
    // Error messages land in the same output, so callers can quote them as the reason for a
    // failure.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return false;
    if (!input.isEmpty())
        process.write(input);
    // Programs such as chpasswd read until their input ends; without this they would wait until
    // the time limit.
    process.closeWriteChannel();
    // On a timeout the output so far is still handed over, and the QProcess destructor ends the
    // program.
    const bool finished = process.waitForFinished(30000);
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString randomText(int length)
{
    // The 32 characters leave out l, o, 0 and 1, which are easily confused. None of them is a
    // colon or line break, which would upset the line given to chpasswd.
    static const char letters[] = "abcdefghijkmnpqrstuvwxyz23456789";
    QString out;
    // sizeof also counts the closing zero byte, and bounded() excludes its limit, so the index
    // runs from 0 to 31.
    for (int i = 0; i < length; ++i)
        out += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)]);
    return out;
}

OpenDir::OpenDir() : m_dir(QStringLiteral("/tmp/") + kFolderPrefix + ownerTag() + QStringLiteral("-XXXXXX"))
{
    // A QTemporaryDir is open to its owner alone, but server sessions running as another user must
    // be able to enter and read it. Only the owner may write.
    QFile::setPermissions(m_dir.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
            QFile::ExeOther);
}

void SystemAccount::removeLeftovers()
{
    static std::once_flag once;
    // Runs once per test process, however many accounts are made.
    std::call_once(once, [] {
        // Both patterns capture the pid and the start ticks. The account's third number is its
        // serial, and the colon ends the name field of a passwd line.
        static const QRegularExpression kAccount(QStringLiteral("^vmtest(\\d+)x(\\d+)x\\d+:"));
        static const QRegularExpression kFolder(QStringLiteral("^velmora-servers-(\\d+)x(\\d+)-"));
        QFile passwd(QStringLiteral("/etc/passwd"));
        // Only root can remove accounts; for anyone else the folders below are still cleaned up.
        if (::geteuid() == 0 && passwd.open(QIODevice::ReadOnly)) {
            const QStringList users = QString::fromUtf8(passwd.readAll()).split(QLatin1Char('\n'));
            for (const QString &line : users) {
                const QRegularExpressionMatch m = kAccount.match(line);
                if (m.hasMatch() && ownerIsGone(m.captured(1), m.captured(2)))
                    run(QStringLiteral("userdel"), {QStringLiteral("-f"), line.section(QLatin1Char(':'), 0, 0)});
            }
        }
        const QStringList folders =
            QDir(QStringLiteral("/tmp")).entryList({kFolderPrefix + QLatin1Char('*')}, QDir::Dirs);
        for (const QString &folder : folders) {
            const QRegularExpressionMatch m = kFolder.match(folder);
            // Folders of processes still alive, this one included, are kept, so test programs can
            // run side by side.
            if (m.hasMatch() && ownerIsGone(m.captured(1), m.captured(2)))
                QDir(QStringLiteral("/tmp/") + folder).removeRecursively();
        }
    });
}

SystemAccount::SystemAccount()
{
    removeLeftovers();
    // The name stays empty on this path, so the destructor has no account to remove.
    if (::geteuid() != 0) {
        m_skipReason = QStringLiteral("password logins need a system account, which only root can create here");
        return;
    }
    // Keeps several accounts of one process apart: the first is named like vmtest4711x98765x1.
    static int serial = 0;
    m_name = kAccountPrefix + ownerTag() + QLatin1Char('x') + QString::number(++serial);
    // Made for this run only; never a fixed secret.
    m_password = randomText(16);
    // The home folder is made here because useradd gets -M and makes none; chown below hands it to
    // the account.
    QDir().mkpath(home());
    QString output;
    if (!run(QStringLiteral("useradd"),
            {QStringLiteral("-M"), QStringLiteral("-d"), home(), QStringLiteral("-s"), QStringLiteral("/bin/sh"),
                m_name},
            {}, &output)) {
        m_skipReason = QStringLiteral("useradd failed: ") + output;
        // No account exists, so the destructor must not try to remove one.
        m_name.clear();
        return;
    }
    // The password goes through standard input, which keeps it out of the process list. The chown
    // needs a group of the same name as the account. If either step fails the name is kept, so the
    // destructor still removes the account.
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

// Makes a test authority, then a server key with a signing request, then the certificate signed by
// that authority. Each step needs the files of the one before, so the chain stops at the first
// failure, and output holds the messages of the step that ran last.
bool makeCertificates(const QString &dir, Certificates &out, QString *whyNot)
{
    out.caFile = dir + QStringLiteral("/ca.pem");
    out.certFile = dir + QStringLiteral("/server.pem");
    out.keyFile = dir + QStringLiteral("/server.key");
    const QString caKey = dir + QStringLiteral("/ca.key");
    const QString csr = dir + QStringLiteral("/server.csr");
    const QString ext = dir + QStringLiteral("/server.ext");
    // The certificate names only localhost, so a client that checks names has to connect by that
    // name and not by 127.0.0.1.
    if (!TestSupport::writeFile(ext, "subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\n")) {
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

// ---- ServerProcess ----

ServerProcess::~ServerProcess()
{
    stop();
}

bool ServerProcess::start(const QString &program, const QStringList &arguments, const QString &logFile,
    const QProcessEnvironment &environment)
{
    // The object can be started again; an earlier process is ended first.
    stop();
    m_logFile = logFile;
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(program);
    m_process->setArguments(arguments);
    m_process->setProcessEnvironment(environment);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardOutputFile(logFile);
    // Standard output starts the log afresh and standard error goes to the same file, so it must
    // append or it would empty the file again.
    m_process->setStandardErrorFile(logFile, QIODevice::Append);
    // Runs in the child just before the program is executed. Linux ties this signal to the thread
    // that started the child, so that thread has to live as long as the server is needed.
    m_process->setChildProcessModifier(&dieWithParent);
    m_process->start();
    if (!m_process->waitForStarted(5000)) {
        // With no process held, stop() and waitForListeningPort() return at once.
        m_process.reset();
        return false;
    }
    m_pid = m_process->processId();
    return true;
}

void ServerProcess::stop()
{
    // Nothing was started, or it was stopped already, so a repeated call does nothing.
    if (!m_process)
        return;
    // QProcess signals the very process it started.
    m_process->terminate();
    // A process that ignores the polite signal for 5 seconds is killed, so stopping can take up to
    // about 10.
    if (!m_process->waitForFinished(5000)) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    m_process.reset();
    m_pid = 0;
}

// Returns 0, which is never a real listening port, when the process ends or the time runs out
// first. If several ports are open, the first one found is returned, with IPv4 before IPv6.
quint16 ServerProcess::waitForListeningPort(std::chrono::milliseconds timeout) const
{
    QElapsedTimer clock;
    clock.start();
    while (m_process && m_process->state() == QProcess::Running) {
        const QList<quint16> ports = listeningPorts(m_pid);
        if (!ports.isEmpty())
            return ports.first();
        if (clock.elapsed() > timeout.count())
            break;
        // Serves as a pause of 20 milliseconds between looks that ends early, and updates the
        // state, when the process dies.
        m_process->waitForFinished(20);
    }
    return 0;
}

QString ServerProcess::output() const
{
    // Reads the file anew each time, so the text can still be had after the process has been
    // stopped.
    return readText(m_logFile);
}

// An open port is not enough: the server must greet with 220 and also reply to a command. The
// timeout applies to each wait, so the whole check can last longer.
bool answersFtp(quint16 port, std::chrono::milliseconds timeout)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    const int ms = int(timeout.count());
    if (!socket.waitForConnected(ms))
        return false;
    QByteArray reply;
    auto readReply = [&] {
        reply.clear();
        // Collects pieces until a full line is there. On a timeout or a closed connection the loop
        // ends with what has arrived, and the callers' checks then fail on an empty reply.
        while (!reply.contains("\r\n") && socket.waitForReadyRead(ms))
            reply.append(socket.readAll());
        return reply;
    };
    if (!readReply().startsWith("220"))
        return false;
    socket.write("USER anonymous\r\n");
    const QByteArray answer = readReply();
    socket.write("QUIT\r\n");
    socket.waitForBytesWritten(ms);
    // Any FTP reply will do, even a refusal such as 530, so the check also works for servers that
    // do not allow anonymous logins.
    return answer.size() >= 3 && answer.at(0) >= '2' && answer.at(0) <= '5';
}

// ---- vsftpd ----

bool Vsftpd::waitForNoSessions(std::chrono::milliseconds timeout) const
{
    // vsftpd serves sessions in child processes, and this file lists their pids. If it cannot be
    // opened, the server is gone and has no sessions left either.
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
    // Pointing whyNot at a local string lets every later failure write its reason without a null
    // check.
    if (!whyNot)
        whyNot = &why;
    if (!isInstalled()) {
        *whyNot = QStringLiteral("not installed");
        return false;
    }
    const QString dir = m_dir.path();
    // The folder that secure_chroot_dir names below; it has to exist when vsftpd starts.
    QDir().mkpath(dir + QStringLiteral("/empty"));
    // Port 0: the system picks a free port, read back from /proc; passive
    // ports are left to vsftpd too.
    QByteArray conf = "listen=YES\nlisten_address=127.0.0.1\nlisten_port=0\nbackground=NO\nseccomp_sandbox=NO\n"
                      "isolate=NO\nisolate_network=NO\nuserlist_enable=NO\nwrite_enable=YES\npasv_enable=YES\n"
                      "connect_from_port_20=NO\nport_promiscuous=NO\nxferlog_enable=NO\ndual_log_enable=NO\n";
    conf += "secure_chroot_dir=" + QFile::encodeName(dir) + "/empty\n";
    conf += "vsftpd_log_file=" + QFile::encodeName(dir) + "/server.log\n";
    if (options.localTime)
        conf += "use_localtime=YES\n";
    // A limit of 0 or less leaves the line out, so vsftpd's own default applies.
    if (options.maxPerIp > 0)
        conf += "max_per_ip=" + QByteArray::number(options.maxPerIp) + '\n';
    m_root = options.anonymousRoot.isEmpty() ? dir + QStringLiteral("/anon") : options.anonymousRoot;
    // Anonymous mode runs as the user who launched it and so needs neither root nor an account;
    // the other modes log in real system accounts.
    if (options.mode == Mode::Anonymous) {
        QDir().mkpath(root());
        conf += "run_as_launching_user=YES\nanonymous_enable=YES\nno_anon_password=YES\nlocal_enable=NO\n"
                "anon_upload_enable=YES\nanon_mkdir_write_enable=YES\nanon_other_write_enable=YES\nanon_umask=022\n"
                "anon_root=" +
            QFile::encodeName(root()) + '\n';
    } else {
        conf += "anonymous_enable=NO\nlocal_enable=YES\nlocal_umask=022\npam_service_name=vsftpd\n"
                "delay_failed_login=0\n";
        // vsftpd refuses a login confined to a folder the user can write to unless the second
        // option allows it, and the test account owns its home.
        if (options.chrootLocalUser)
            conf += "chroot_local_user=YES\nallow_writeable_chroot=YES\n";
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (options.mode == Mode::LocalUserTls) {
        if (!makeCertificates(dir, m_certs, whyNot))
            return false;
        // One option drives two settings: encrypted data connections are demanded together with
        // reuse of the control connection's TLS session, or neither is.
        const QByteArray data = options.tlsData ? "YES" : "NO";
        conf += "ssl_enable=YES\nssl_ciphers=HIGH\nforce_local_logins_ssl=YES\nforce_local_data_ssl=" + data +
            "\nrequire_ssl_reuse=" + data + "\nrsa_cert_file=" + QFile::encodeName(m_certs.certFile) +
            "\nrsa_private_key_file=" + QFile::encodeName(m_certs.keyFile) + '\n';
        if (options.tls12Only) {
            const QString opensslConfig = dir + QStringLiteral("/openssl.cnf");
            if (!TestSupport::writeFile(opensslConfig,
                    "openssl_conf = default_conf\n[default_conf]\nssl_conf = ssl_sect\n[ssl_sect]\n"
                    "system_default = system_default_sect\n[system_default_sect]\nMaxProtocol = TLSv1.2\n")) {
                *whyNot = QStringLiteral("cannot write the OpenSSL configuration");
                return false;
            }
            // Set only in the server's environment, so OpenSSL inside the test process keeps its
            // own limits.
            environment.insert(QStringLiteral("OPENSSL_CONF"), opensslConfig);
        }
    }
    const QString confPath = dir + QStringLiteral("/vsftpd.conf");
    if (!TestSupport::writeFile(confPath, conf)) {
        *whyNot = QStringLiteral("cannot write the configuration");
        return false;
    }
    if (!m_server.start(kVsftpd, {confPath}, dir + QStringLiteral("/output.log"), environment)) {
        *whyNot = QStringLiteral("did not start");
        return false;
    }
    m_port = m_server.waitForListeningPort();
    // Port 0 means that the server died or never listened. Otherwise it must also answer before
    // the start counts, and the log goes into the reason.
    if (m_port == 0 || !answersFtp(m_port)) {
        *whyNot = QStringLiteral("did not answer: ") + log();
        m_server.stop();
        return false;
    }
    return true;
}

// Joins what vsftpd printed, where startup errors appear, with the log file it writes itself.
QString Vsftpd::log() const
{
    return m_server.output() + readText(m_dir.path() + QStringLiteral("/server.log"));
}

// ---- sshd ----

namespace
{
// Takes connections as raw descriptors, for sshd -i to serve.
class DescriptorServer final : public QTcpServer
{
public:
    // Must be set before listening starts, since an incoming connection calls it unchecked. It
    // takes over the descriptor and has to close it.
    std::function<void(qintptr)> take;

protected:
    // The base class would wrap the connection in a QTcpSocket; here the bare descriptor is passed
    // on so that another process can use it.
    void incomingConnection(qintptr descriptor) override { take(descriptor); }
};
} // namespace

Sshd::~Sshd()
{
    // The listener goes first, so no new session can join the list while it is being cleared.
    m_listener.reset();
    for (QProcess *session : std::as_const(m_sessions)) {
        if (session->state() != QProcess::NotRunning) {
            ::kill(pid_t(session->processId()), SIGTERM);
            session->waitForFinished(5000);
        }
        delete session;
    }
}

bool Sshd::start(const QString &allowedUser, QString *whyNot)
{
    QString why;
    if (!whyNot)
        whyNot = &why;
    const QString dir = m_dir.path();
    if (!QFile::exists(kSshd)) {
        *whyNot = QStringLiteral("sshd is not installed (Debian package openssh-server)");
        return false;
    }
    // Writes the private key and, beside it, the .pub file that knownHostsLine() reads.
    if (!run(QStringLiteral("ssh-keygen"),
            {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"), QString(),
                QStringLiteral("-f"), hostKeyFile()})) {
        *whyNot = QStringLiteral("ssh-keygen could not make a host key");
        return false;
    }
    // sshd will not start without its privilege separation folder.
    QDir().mkpath(QStringLiteral("/run/sshd"));
    // Passwords are the only login left and one account the only user allowed. StrictModes is off
    // because its checks on the owner and mode of a home folder could refuse a temporary one. The
    // built-in SFTP server needs no separate program.
    const QByteArray conf = "HostKey " + QFile::encodeName(hostKeyFile()) +
        "\nUsePAM no\nPasswordAuthentication yes\nKbdInteractiveAuthentication no\nPubkeyAuthentication no\n"
        "AuthorizedKeysFile none\nStrictModes no\nAllowUsers " +
        allowedUser.toUtf8() + "\nSubsystem sftp internal-sftp\n";
    // Kept in a member because serve() passes it to every session started later.
    m_config = dir + QStringLiteral("/sshd_config");
    if (!TestSupport::writeFile(m_config, conf)) {
        *whyNot = QStringLiteral("cannot write the configuration");
        return false;
    }
    auto *listener = new DescriptorServer;
    m_listener.reset(listener);
    // Set before listen(), so that the first connection already finds it.
    listener->take = [this](qintptr descriptor) { serve(descriptor); };
    if (!listener->listen(QHostAddress::LocalHost, 0)) {
        *whyNot = QStringLiteral("cannot listen on loopback");
        return false;
    }
    // Up once a connection gets the SSH banner.
    QTcpSocket probe;
    // The listener lives in this same thread, so a blocking wait on the probe would keep serve()
    // from running. The banner is gathered through a signal instead while waitFor() waits.
    probe.connectToHost(QHostAddress::LocalHost, port());
    QByteArray banner;
    QObject::connect(&probe, &QIODevice::readyRead, &probe, [&] { banner.append(probe.readAll()); });
    const bool up = TestSupport::waitFor([&] { return banner.contains("\n"); }, std::chrono::seconds(15));
    probe.abort();
    if (!up || !banner.startsWith("SSH-2.0-")) {
        *whyNot = QStringLiteral("sshd did not answer: ") + log();
        return false;
    }
    return true;
}

// Owns the descriptor from here on: the child gets copies as its input and output, and the one
// held here is closed.
void Sshd::serve(qintptr descriptor)
{
    const int fd = int(descriptor);
    auto *session = new QProcess;
    session->setProgram(kSshd);
    // With -i sshd serves a single connection on its standard input and output and then ends; -e
    // sends its log to standard error, which goes to sshd.log.
    session->setArguments({QStringLiteral("-i"), QStringLiteral("-e"), QStringLiteral("-f"), m_config});
    // Placeholders only: the child modifier runs after QProcess has set up these channels and puts
    // the connection in their place. Standard error is left alone, so log lines never mix with the
    // protocol.
    session->setStandardInputFile(QProcess::nullDevice());
    session->setStandardOutputFile(QProcess::nullDevice());
    session->setStandardErrorFile(m_dir.path() + QStringLiteral("/sshd.log"), QIODevice::Append);
    // The connection is the session's standard input and output.
    session->setChildProcessModifier([fd] {
        ::dup2(fd, STDIN_FILENO);
        ::dup2(fd, STDOUT_FILENO);
        dieWithParent();
    });
    session->start();
    // The child must have its copies before the descriptor is closed here. A copy left open would
    // keep the connection up after sshd has ended.
    session->waitForStarted(5000);
    ::close(fd);
    m_sessions.append(session);
    // Finished sessions go; the list stays short.
    m_sessions.removeIf([](QProcess *p) {
        if (p->state() != QProcess::NotRunning)
            return false;
        // The object is deleted later from the event loop, since signals of the process may still
        // be under way.
        p->deleteLater();
        return true;
    });
}

// Brackets and port are how known_hosts writes a host that is not on port 22. Of the .pub file
// only the key type and the key are used; a trailing comment is dropped. Without a readable key
// the line is empty.
QString Sshd::knownHostsLine() const
{
    QFile pub(hostKeyFile() + QStringLiteral(".pub"));
    if (!pub.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> fields = pub.readAll().trimmed().split(' ');
    if (fields.size() < 2)
        return {};
    return QStringLiteral("[127.0.0.1]:") + QString::number(port()) + QLatin1Char(' ') +
        QString::fromLatin1(fields.at(0)) + QLatin1Char(' ') + QString::fromLatin1(fields.at(1));
}

QString Sshd::log() const
{
    // All sessions append to this one file, so it covers every connection since the start, the
    // probe's included.
    return readText(m_dir.path() + QStringLiteral("/sshd.log"));
}
} // namespace FtpTestServers
