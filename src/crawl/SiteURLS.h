#pragma once

// The link logic of one open site database: which URLs a scan keeps and in
// which state. Every link the crawler finds is cleaned, tested against the
// site, tested for duplicates, stored, possibly excluded by the site's
// filters, and reported to the receiver; every fetch result is recorded.
//
// Departures, each to avoid lost or wrong data:
// - The duplicate test compares exactly with the stored variants of a URL
//   (http/https, with and without "www."), the host without regard to ASCII
//   case and the path exactly (paths are case-sensitive), through the link
//   index. A LIKE '%...' search took "%" and "_" as wildcards and other
//   hosts' URLs as duplicates.
// - The in-site test wants the host to be the site's domain or a subdomain of
//   it ("myexample.com" is not "example.com") and the path to lie within the
//   start folder. It runs on the link as it will be requested and stored
//   (mURLs::RequestForm): without user name and password, without dot
//   segments, a raw NUL as "%00".
// - The www option puts "www." before the site's own host only; a subdomain
//   keeps its host.
// - The exclusion condition is a list of condition objects with bound values,
//   never stored SQL text.

#include <vector>

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

#include "LinkCondition.h"
#include "LinkKeySet.h"
#include "cDB.h"

class MessageReceiver;

// One row of the filters table.
struct FilterRow {
    qint64 actionID = 0;
    qint64 filterID = 0;
    QString filterString;
    QString columnName;
    QString actionString;

    bool operator==(const FilterRow &) const = default;
};

class SiteURLS : public cDB
{
public:
    // Creates (or empties) the file; the object then knows every link of its
    // table, so the duplicate test runs in memory.
    void NewDB(const QString &name, const QString &folder) override;
    void NewDB(const QString &file) override;

    // The start URL's host without a leading "www" label.
    QString Domain;
    // Domain followed by the start URL's directory path.
    QString DomainFilter;
    // Receives every report; must be set before links or results arrive.
    MessageReceiver *mMessage = nullptr;
    // The exclusion condition: the site's exclusion filters, joined with OR.
    LinkConditions UpdateSQLWhere;
    // Every stored link of the site's own host gets "www." before it; a
    // subdomain keeps its host.
    bool UseWWW = false;
    // The query variables removed from every link (the setting "Var_Strip_List").
    QStringList VarsToStrip;
    // Whether the queue of URLs to fetch has room for a new link of this many
    // UTF-16 units. When it has none, the link is held: stored, reported as
    // "UniqueURLHeld", and sent later by takeHeld(). Unset: every link is queued.
    std::function<bool(qsizetype length)> QueueHasRoom;
    // Links held and not yet taken.
    qint64 heldCount() const { return qint64(m_held.size()); }
    // The newest held links, up to about maxUnits UTF-16 units, newest first,
    // as the queue takes them.
    QStringList takeHeld(qint64 maxUnits);

    // The imported links are not in the duplicate test's memory: from here on
    // it asks the table.
    ImportCounts LoadSitemap(const SitemapParser &reader) override;
    virtual void AddBaseURL(const QString &startURL);
    // Handles one found link. The position is the link's place in its page,
    // kept for callers; the link table does not use it.
    virtual void AddURLToCheck(const QString &url, const QString &referrer, qint64 position = 0);
    // A hint before a run of AddURLToCheck calls for these links: the
    // duplicate test's memory is fetched for all of them at once.
    void PrefetchLinks(const std::vector<QStringView> &urls) const;
    virtual void SETCheckedURL(const QString &url, qint64 code, const QString &lastModified);
    virtual std::optional<QList<FilterRow>> ReadFilters();
    virtual bool SaveFilters(const QList<FilterRow> *filters);
    virtual void RemoveURL(const QString &url);
    virtual void SetWWWOption(bool value) { UseWWW = value; }

    // The form in which the link column holds a URL (storedLink).
    static QString storedForm(const QString &url);
    // The SQL date text of a Last-Modified header, or an empty text.
    static QString sqlDateFromHTTP(const QString &text);

    // Whether `url` lies inside the site that starts at `startURL`: the test
    // every found link passes, for callers without a site database.
    static bool IsInSite(const QString &startURL, const QString &url);

private:
    MessageReceiver &receiver() const;
    void addURLToCheck(const QString &url, const QString &referrer);
    bool isInSite(QStringView bare) const;
    // True for the site's own host (not a subdomain of it).
    bool isSiteHost(QStringView bare) const;
    qint64 findDuplicate(QStringView bare);
    // The rows whose link is a stored variant of this bare link (stored form).
    std::vector<qint64> storedRowsOf(const QString &storedBare);
    // Whether the row's link is the bare link `bare` (as found, not stored).
    bool rowHoldsLink(qint64 row, QStringView bare);
    // Stores a new link; the row id, or 0 after a failed insert.
    qint64 insertLink(const QString &normalised, const QString &referrer, qint64 typeID);
    enum class Exclusion { Kept, Excluded, Failed };
    Exclusion applyExclusion(qint64 rowID);
    void recordResult(const QString &storedURL, qint64 code, const QString &modified);
    QString referrerOf(const QString &storedURL);

    QString m_startFolder;
    // The links of a table this object created and alone filled, in the
    // duplicate test's form (stored, bare, ASCII case folded). Only consulted
    // while m_knowsAllLinks holds.
    LinkKeySet m_knownLinks;
    const LinkKeySet::SameRow m_sameRow = [this](qint64 row, QStringView bare) { return rowHoldsLink(row, bare); };
    bool m_knowsAllLinks = false;
    // The rows of held links, oldest first: an endless site's queue of
    // addresses stays in the database, not in memory.
    std::vector<qint64> m_held;
};
