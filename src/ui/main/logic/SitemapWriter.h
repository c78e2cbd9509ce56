#pragma once

// The sitemap writer: turns the kept pages of a site database (rows of
// `linksinfo` with `checked` 2 and a result from 200 to 299, in row order)
// into Sitemaps 0.9 files inside the site's folder: "sitemap.xml",
// "sitemap2.xml", "sitemap3.xml"… of at most 50,000 URLs each, and
// "sitemap_index.xml" listing them when there are two files or more.
// UTF-8 without BOM, lines joined by LF with none after the last, tab indents.
//
// Where it departs from the plain layout, and why:
// - every text node is escaped and characters XML 1.0 cannot carry are
//   dropped, so no stored value can make a file malformed;
// - no stored value can make a file fail the schema either: links are
//   percent-encoded (RFC 3986), a link longer than 2,048 characters once
//   encoded (or shorter than the schema's 12) is left out and counted, and a
//   lastmod, changefreq or priority that SitemapValues does not take is left
//   out of its entry and counted; taken values are written in their canonical
//   form. A run that left anything out says so through the reporter;
// - a row whose link is empty is left out: a url without loc is invalid;
// - only absolute http(s) addresses of the site (its host or a subdomain, as
//   a scan keeps them, without user name or password) are written; other
//   stored links (a damaged or hand-edited profile) are left out and counted;
// - a file also ends before it would pass 50 MiB, the protocol's second limit;
// - no page to write is a failure with a message, not an empty "sitemap.xml"
//   (an empty urlset is not valid Sitemaps XML);
// - every file is written to a temporary file and renamed into place once all
//   of them are complete, so a failed run leaves the folder as it was;
// - sitemap files of an earlier, larger run and an index this run does not
//   write are removed, so no stale index points at stale files.
// Rows are streamed to the files: memory does not grow with the page count.
// - without a site address to make the index's addresses absolute, and with a
//   damaged site database, the run fails with a message naming what is wrong.
// Expected failures go to the reporter and the result; only the unexpected
// leaves as an exception carrying the trace.
// Main thread only: the maker's address in the comments is a setting.

#include <QString>
#include <QStringList>

class SitemapReporter;

namespace Sqlite
{
class Database;
}

class SitemapWriter final
{
public:
    // The protocol's limits of one sitemap file.
    static constexpr int kMaxUrlsPerFile = 50000;
    static constexpr qint64 kMaxBytesPerFile = 50 * 1024 * 1024;

    enum class Failure {
        None,
        NoFolder, // SiteMapFolder not set or missing
        NoDatabase, // the site database is missing or cannot be opened
        NoSiteAddress, // CurrentURL is not an absolute http(s) address
        QueryFailed, // the site database cannot be read (damaged, or not a site database)
        NoPages, // no kept page to write
        CannotCreateFile, // a file could not be written or put in place
        SitemapMissing, // the sitemap file is gone at the end: output buttons go off
    };

    struct Result {
        bool ok = false;
        Failure failure = Failure::None;
        QString siteMapFile; // the file that stands for the sitemap
        QStringList files; // every file written, sitemap files first, index last
        qint64 urls = 0;
        qint64 bytes = 0;
        qint64 urlsLeftOut = 0; // links too long (or too short) for a loc
        qint64 urlsNotOfSite = 0; // links that are not absolute http(s) addresses of the site
        qint64 valuesLeftOut = 0; // lastmod, changefreq or priority values left out
    };

    SitemapWriter();

    // The site's folder: every file is written there.
    void setSiteMapFolder(const QString &folder) { m_siteMapFolder = folder; }
    QString siteMapFolder() const { return m_siteMapFolder; }
    // The site database file that GenerateXML() opens when it is given none.
    void setDatabaseFile(const QString &file) { m_databaseFile = file; }
    QString databaseFile() const { return m_databaseFile; }
    // The site's URL, against which the files' public addresses are resolved.
    void setCurrentURL(const QString &url) { m_currentURL = url; }
    QString currentURL() const { return m_currentURL; }
    // The version text in the head comment; the program's own by default.
    void setShortVersion(const QString &version) { m_shortVersion = version; }
    // Smaller limits let tests split files without 50,000 rows; the program
    // always uses the protocol's.
    void setLimits(int maxUrlsPerFile, qint64 maxBytesPerFile);

    // Writes the sitemap from the database file set above.
    Result GenerateXML(SitemapReporter *reporter = nullptr);
    // Writes the sitemap from an open site database connection.
    Result GenerateXML(Sqlite::Database &database, SitemapReporter *reporter = nullptr);

    // The public address of the written sitemap: the index when one was
    // written, else "sitemap.xml"; empty when no run succeeded or the file is gone.
    QString GetSiteMapURL() const;
    // The file that stands for the sitemap after the last successful run.
    QString SiteMapFile() const { return m_siteMapFile; }
    void clearSiteMapFile() { m_siteMapFile.clear(); }

    // "sitemap.xml" for 1, "sitemapN.xml" for N of 2 or more.
    static QString sitemapFileName(int number);
    static QString indexFileName();

private:
    bool checkFolder(SitemapReporter *reporter) const;
    bool checkSiteAddress(SitemapReporter *reporter) const;
    Result write(Sqlite::Database &database, SitemapReporter *reporter);
    void removeStaleFiles(int fileCount) const;

    QString m_siteMapFolder;
    QString m_databaseFile;
    QString m_currentURL;
    QString m_shortVersion;
    QString m_siteMapFile;
    int m_maxUrlsPerFile = kMaxUrlsPerFile;
    qint64 m_maxBytesPerFile = kMaxBytesPerFile;
};
