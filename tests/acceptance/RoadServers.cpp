/*
 * Builds a small web site on disk, with a record of what a crawl of it should meet, and brings up
 * the servers that publish and receive it. start() runs its steps in the order they depend on each
 * other: the account's home holds the site, nginx's configuration names the certificates and the
 * site's redirect, and the port relays need the ports of servers already started. The site record
 * comes from the same link table as the pages, so a test can compare results with it. Later,
 * requestedPaths() reads back from nginx's log what was asked for.
 */
#include "RoadServers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace Road
{
namespace
{
// Each link goes into the page exactly as given, so a relative one such as 2.html stays relative
// and the crawler has to resolve it against the page's folder.
QByteArray page(const QString &title, const QStringList &links)
{
    QByteArray body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title.toUtf8() +
        "</title></head>\n<body><h1>" + title.toUtf8() + "</h1>\n<ul>\n";
    for (const QString &link : links)
        body += "<li><a href=\"" + link.toUtf8() + "\">" + link.toUtf8() + "</a></li>\n";
    return body + "</ul>\n</body></html>\n";
}
} // namespace

Servers::Servers() = default;

// Stops both processes while the other members still exist. m_account and m_dir are declared first
// and so are destroyed last, after everything that uses the account or the run's folder.
Servers::~Servers()
{
    m_nginx.stop();
    m_vsftpd.stop();
}

// An empty return has two meanings: every server is up, or the run is to be skipped and m_skip
// holds the reason. A caller therefore has to ask why() before using the servers.
QString Servers::start()
{
    if (!OwnNetwork::problem().isEmpty()) {
        m_skip = OwnNetwork::problem();
        return {};
    }
    for (const auto &[program, package] : {std::pair {u"nginx"_qs, u"nginx-light"_qs},
             std::pair {u"openssl"_qs, u"openssl"_qs}, std::pair {u"ssh-keygen"_qs, u"openssh-client"_qs}}) {
        const QString missing = TestSupport::missingProgram(program, package);
        if (!missing.isEmpty())
            return missing;
    }
    if (!FtpTestServers::Vsftpd::isInstalled())
        return u"vsftpd is not installed (Debian package vsftpd)"_qs;
    m_account = std::make_unique<FtpTestServers::SystemAccount>();
    if (!m_account->skipReason().isEmpty()) {
        m_skip = m_account->skipReason();
        return {};
    }
    m_certificates = HttpFixture::makeCertificates(m_dir.path() + u"/tls"_qs);
    if (!m_certificates.ok)
        return u"the run's certificates: "_qs + m_certificates.error;
    QString why = writeSite();
    if (!why.isEmpty())
        return why;
    why = startNginx();
    if (!why.isEmpty())
        return why;
    // As hosting servers do: TLS for the login and the data.
    FtpTestServers::Vsftpd::Options tls;
    tls.mode = FtpTestServers::Vsftpd::Mode::LocalUserTls;
    tls.tlsData = true;
    tls.tls12Only = true;
    tls.chrootLocalUser = true;
    if (!m_vsftpd.start(tls, &why))
        return u"vsftpd did not start: "_qs + why;
    if (!m_sshd.start(login(), &why))
        return u"sshd did not start: "_qs + why;
    if (!m_ftpPort.listen(21, m_vsftpd.port()) || !m_sshPort.listen(22, m_sshd.port()))
        return u"ports 21 and 22 could not be had in the network namespace"_qs;
    if (!m_receiver.listenTls(m_certificates.certificateFile, m_certificates.keyFile))
        return u"the ping receiver cannot listen"_qs;
    // Every engine accepts the ping but one, which is out of order.
    m_receiver.setHandler([](const HttpFixture::Received &request) {
        // The target's path is the engine's name in lower case, as the test writes it into the
        // ping settings. The 503 for /ask gives the test one refusal among accepted pings.
        HttpFixture::Reply reply = HttpFixture::Reply::text("OK", "text/plain");
        if (request.target.startsWith("/ask"))
            reply.status = 503;
        return reply;
    });
    return {};
}

QString Servers::writeSite()
{
    // About sixty pages in sections; each links to the next of its section
    // and the front page to each section's first.
    struct Section {
        QString folder;
        int count;
    };
    // These make 55 pages; the front page and about.html bring m_site.pages to 57. With the
    // redirect's target and the two disallowed pages, links ends with 60 entries, one file each.
    const Section sections[] = {{u"news"_qs, 10}, {u"tmp"_qs, 5}, {u"pages"_qs, 35}, {u"plain"_qs, 5}};
    m_site = {};
    m_site.broken = u"/missing.html"_qs;
    m_site.redirect = u"/old.html"_qs;
    m_site.redirectTarget = u"/moved.html"_qs;
    m_site.disallowed = {u"/private/1.html"_qs, u"/private/2.html"_qs};
    QHash<QString, QStringList> links;
    QStringList front = {u"/about.html"_qs};
    for (const Section &section : sections) {
        for (int n = 1; n <= section.count; ++n) {
            const QString path = u"/%1/%2.html"_qs.arg(section.folder).arg(n);
            m_site.pages << path;
            if (section.folder == u"plain")
                m_site.withoutLastModified << path;
            QStringList &own = links[path];
            own << u"/"_qs;
            if (n < section.count)
                own << u"%1.html"_qs.arg(n + 1); // relative, as sites write them
        }
        front << u"/%1/1.html"_qs.arg(section.folder);
    }
    // The broken address and the redirect get no entry of their own in links, so no file is
    // written for them: nginx answers the first with 404 and the second from its redirect
    // location.
    front << m_site.disallowed.first() << m_site.broken << m_site.redirect;
    links[u"/"_qs] = front;
    links[u"/about.html"_qs] = {u"/"_qs, u"/news/1.html"_qs};
    links[u"/pages/35.html"_qs] << m_site.disallowed.last();
    links[m_site.redirectTarget] = {u"/"_qs};
    m_site.pages << u"/"_qs << u"/about.html"_qs;
    m_site.pages.sort();
    for (const QString &path : m_site.disallowed)
        links[path] = {u"/"_qs};

    // The first page that links each path, in the order a crawl meets them.
    QStringList queue = {u"/"_qs};
    // The queue grows while it is walked, hence an index and not an iterator. Taking addresses in
    // the order they were found makes the walk breadth-first.
    for (qsizetype i = 0; i < queue.size(); ++i) {
        const QString from = queue.at(i);
        for (const QString &link : links.value(from)) {
            const QString to = link.startsWith(u'/') ? link : from.section(u'/', 0, -2) + u'/' + link;
            if (!m_site.referrer.contains(to) && to != u"/") {
                m_site.referrer.insert(to, from);
                queue << to;
            }
        }
    }

    const QDateTime firstDay(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);
    int day = 0;
    // QHash has no fixed order, so the day a page gets may differ between runs. Recording the date
    // in the same pass keeps record and file in agreement.
    for (auto it = links.cbegin(); it != links.cend(); ++it) {
        const QString file = www() + (it.key() == u"/" ? u"/index.html"_qs : it.key());
        if (!TestSupport::writeFile(file, page(it.key(), it.value())))
            return u"cannot write the site's "_qs + file;
        QFile written(file);
        // ReadWrite does not truncate, so the page just written stays; setFileTime() needs the
        // file open.
        if (!written.open(QIODevice::ReadWrite) ||
            !written.setFileTime(firstDay.addDays(day), QFileDevice::FileModificationTime))
            return u"cannot date "_qs + file;
        m_site.modified.insert(it.key(), firstDay.addDays(day++));
    }
    m_site.links = links;
    if (!TestSupport::writeFile(www() + u"/robots.txt"_qs, "User-agent: *\nDisallow: /private/\n"))
        return u"cannot write robots.txt"_qs;
    // This comes last because chown only reaches files that already exist.
    return giveToAccount() ? QString() : u"cannot hand the site to the account"_qs;
}

// The recursive chown covers the whole home, not just www, and uses the login as the group's name
// too, so a group of that name must exist.
bool Servers::giveToAccount() const
{
    return FtpTestServers::run(u"chown"_qs, {u"-R"_qs, login() + u':' + login(), home()});
}

QString Servers::startNginx()
{
    const QString dir = m_dir.path() + u"/nginx"_qs;
    QDir().mkpath(dir + u"/tmp"_qs);
    const QByteArray d = QFile::encodeName(dir);
    // Pages under /plain/ go through SSI, which drops their Last-Modified.
    const QByteArray conf = "worker_processes 1;\npid " + d + "/nginx.pid;\nerror_log " + d +
        "/error.log warn;\nevents { worker_connections 64; }\nhttp {\n"
        "    types { text/html html; application/xml xml; text/plain txt; }\n"
        "    default_type application/octet-stream;\n"
        "    access_log " +
        d + "/access.log;\n    client_body_temp_path " + d + "/tmp/body;\n    proxy_temp_path " + d +
        "/tmp/proxy;\n    fastcgi_temp_path " + d + "/tmp/fastcgi;\n    uwsgi_temp_path " + d +
        "/tmp/uwsgi;\n    scgi_temp_path " + d +
        "/tmp/scgi;\n"
        "    server {\n        listen 127.0.0.1:" +
        QByteArray::number(kHttpsPort) + " ssl;\n        ssl_certificate " +
        QFile::encodeName(m_certificates.certificateFile) + ";\n        ssl_certificate_key " +
        QFile::encodeName(m_certificates.keyFile) + ";\n        root " + QFile::encodeName(www()) +
        ";\n        index index.html;\n        location = " + m_site.redirect.toUtf8() + " { return 301 " +
        m_site.redirectTarget.toUtf8() + "; }\n        location /plain/ { ssi on; }\n    }\n}\n";
    const QString confFile = dir + u"/nginx.conf"_qs;
    if (!TestSupport::writeFile(confFile, conf))
        return u"cannot write nginx's configuration"_qs;
    const QString nginx = TestSupport::findProgram(u"nginx"_qs);
    const QString errors = dir + u"/error.log"_qs;
    // With -e, errors from before the configuration is read land in the same log. "daemon off"
    // keeps nginx in the foreground, so the process started here is the server itself and stopping
    // it ends nginx.
    if (!m_nginx.start(nginx, {u"-e"_qs, errors, u"-p"_qs, dir, u"-c"_qs, confFile, u"-g"_qs, u"daemon off;"_qs},
            dir + u"/output.log"_qs) ||
        m_nginx.waitForListeningPort() != kHttpsPort)
        return u"nginx did not start: "_qs + m_nginx.output() + QString::fromUtf8(TestSupport::readFile(errors));
    return {};
}

// Reads the whole log anew on each call, so the last entry is the latest request logged. Lines
// without a request, such as the empty one after the final newline, are passed over.
QStringList Servers::requestedPaths() const
{
    // "127.0.0.1 - - [date] "GET /path HTTP/1.1" 200 ..."
    static const QRegularExpression request(u"\"[A-Z]+ (\\S+) HTTP/[0-9.]+\""_qs);
    QStringList paths;
    const QList<QByteArray> lines = TestSupport::readFile(m_dir.path() + u"/nginx/access.log"_qs).split('\n');
    for (const QByteArray &line : lines) {
        const QRegularExpressionMatch m = request.match(QString::fromUtf8(line));
        if (m.hasMatch())
            paths << m.captured(1);
    }
    return paths;
}
} // namespace Road
