#pragma once

// The publishing window's rules for where files go: the site's folder below
// its host, the target path the window shows, the server names the user
// types, and the target an upload is handed (server, login, remote folder,
// protocol and port).
//
// Departure, so that a sitemap lands where the sitemap test and the search
// engines look for it: the files go to the remote root plus the site's
// folder (a site at http://example.com/blog/ publishes into
// "public_html/blog/"), and the path shown is joined from its parts with one
// "/" between them, also when the window is opened for a second site.

#include <QString>

class cFTPItem;

namespace PublishPaths
{
// The site address without everything up to and including its first "://".
QString withoutScheme(const QString &siteURL);
// The site's folder below its host with a "/" at its end ("blog/", "a/b/"),
// or empty for a site at the root: the text between the first and the last
// "/" of the address, so a last segment without "/" counts as a page.
QString sitePath(const QString &siteURL);
// "/" followed by the directory's and the site path's segments, each ended
// by "/": "/", "/public_html/", "/public_html/blog/".
QString targetLabel(const QString &directory, const QString &sitePath);
// The remote root typed on the FTP page: the text with "/" at its end; "/"
// for an empty one.
QString remoteRoot(const QString &directory);
// The folder the files go to: the remote root, then the site path.
QString uploadFolder(const QString &root, const QString &sitePath);

// A typed server as the FTP page cleans it: "http://", then "www." dropped.
QString cleanTypedServer(const QString &text);
// The last cleaning, for both pages: "http://", then "ftp://" dropped.
QString cleanServer(const QString &text);

struct UploadTarget {
    QString server;
    QString login;
    QString password;
    // The remote folder the files go to (the engine's DefaultPath).
    QString folder;
    int connectionType = 0; // 0 FTP, 1 FTP with TLS, 2 SFTP
    int port = 21;
};
// A target from the FTP page's fields; protocol is the popup's row.
UploadTarget ftpTarget(const QString &server, const QString &login, const QString &password, const QString &directory,
    int protocol, const QString &sitePath);
// A target from a hosting site: FTP with TLS on port 21, into its folder,
// "public_html/" when it names none.
UploadTarget hostingTarget(const cFTPItem &site, const QString &sitePath);
} // namespace PublishPaths
