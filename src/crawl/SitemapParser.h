#pragma once

// Reads one file into page records: an XML sitemap (Sitemaps 0.9) when the
// file's extension is "xml", else a list of URLs, one a line. One reader
// serves one load.
//
// Departures, and why: the lines of a URL list and the text of a sitemap's
// loc are trimmed, and blank ones skipped, so that no empty or blank URL
// reaches the site database. A file is read in pieces, never whole, and one
// larger than kMaxFileBytes (the sitemap download's limit) is refused, so a
// huge file costs no more memory than its records. A malformed sitemap adds
// no item and leaves its message in LastErrorMessage for the caller to show,
// since the reader has no windows; so do a file too large, one that is not a
// regular file and a compressed one (gzip), which is not read. Sitemap index
// files are not read.

#include <QList>
#include <QString>

#include "SitemapURLItem.h"

class QIODevice;

class SitemapParser final
{
public:
    static constexpr qint64 kFileMissing = -1;
    static constexpr qint64 kNoTextStream = -2;
    static constexpr qint64 kMalformedXml = -3;
    static constexpr qint64 kTooLarge = -4;
    static constexpr qint64 kCompressed = -5;

    // Twice the protocol's 50 MB for one uncompressed sitemap.
    static constexpr qint64 kMaxFileBytes = 100LL * 1024 * 1024;

    // Reads the file at `path` (UTF-8) and fills the reader; reports only
    // through LastError, LastErrorMessage, URLS, TotalCount and FirstURL.
    void LoadFile(const QString &path);
    // The sitemap path: the items of a text that contains "<urlset".
    void LoadString(const QString &text);
    // The list path: one item for each non-blank line, trimmed.
    void LoadURLList(const QString &text);

    qint64 Count() const { return TotalCount; }
    // Both raise OutOfBoundsException for an index outside 0 to Count() - 1.
    QString GetURL(qint64 index) const;
    const SitemapURLItem &UrlItems(qint64 index) const;

    qint64 LastError = 0;
    QList<SitemapURLItem> URLS;
    qint64 TotalCount = 0;
    QString FirstURL;
    // For every LastError but kFileMissing: the message to show the user.
    QString LastErrorMessage;

private:
    class XmlItems;
    class ListLines;
    void fail(qint64 code, const QString &detail);
    // Takes the items read since itemsBefore, or none with the reader's message.
    void endSitemap(const XmlItems &items, bool ok, qsizetype itemsBefore);
    void setFirstURL();
};
