#pragma once

// The servers of the acceptance road, all on the loopback of the test
// program's own network namespace and ended with it: nginx serving a
// generated site over https on port 8443, vsftpd (explicit TLS on control
// and data) behind port 21, OpenSSH's sshd with internal-sftp behind port 22,
// both logging in a throw-away system account whose home holds the site, and
// the loopback HTTPS fixture as the search engines' ping receiver.

#include <memory>

#include <QDateTime>
#include <QHash>

#include <QStringList>

#include "FtpTestServers.h"
#include "HttpFixture.h"
#include "OwnNetwork.h"
#include "TestSupport.h"

namespace Road
{
// What the generated site holds, by path below the site's root.
struct Site {
    QStringList pages; // answered with 200, linked from somewhere
    QStringList withoutLastModified; // of pages: served without Last-Modified
    QStringList disallowed; // below /private/, never to be fetched
    QString broken; // linked, answered with 404
    QString redirect; // answered with 301
    QString redirectTarget; // where it sends; linked from nowhere else
    QHash<QString, QString> referrer; // the page that first links each path
    QHash<QString, QStringList> links; // the links of each page, as written
    QHash<QString, QDateTime> modified; // each file's date, Last-Modified unless withoutLastModified
};

class Servers final
{
public:
    Servers();
    ~Servers();
    // Empty when every server is up, else what failed.
    QString start();

    const Site &site() const { return m_site; }
    // The account's home: vsftpd's root; the site is its "www".
    QString home() const { return m_account->home(); }
    QString www() const { return home() + QStringLiteral("/www"); }
    QString login() const { return m_account->name(); }
    QString password() const { return m_account->password(); }
    QString caFile() const { return m_certificates.caFile; }
    HttpFixture::Server &receiver() { return m_receiver; }
    // The paths nginx was asked for, in order, from its access log.
    QStringList requestedPaths() const;
    // Hands ownership of www and all below it to the account again.
    bool giveToAccount() const;
    QString why() const { return m_skip; }

    static constexpr quint16 kHttpsPort = 8443;

private:
    QString writeSite();
    QString startNginx();

    std::unique_ptr<FtpTestServers::SystemAccount> m_account;
    FtpTestServers::OpenDir m_dir;
    HttpFixture::Certificates m_certificates;
    FtpTestServers::ServerProcess m_nginx;
    FtpTestServers::Vsftpd m_vsftpd;
    FtpTestServers::Sshd m_sshd;
    PortRelay m_ftpPort;
    PortRelay m_sshPort;
    HttpFixture::Server m_receiver;
    Site m_site;
    QString m_skip;
};
} // namespace Road
