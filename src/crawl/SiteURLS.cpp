/*
 * Turns each link found by a crawl into at most one table row and reports to the receiver, and
 * writes fetch results back to that row by its link text. A link is first brought to the form in
 * which it will be requested and compared, so the site test, the duplicate test and the insert all
 * work on the same text. Known links come from a key set in memory while it covers the whole
 * table, and from a query otherwise; operations that bypass the set switch it off. AddBaseURL has
 * to run before other links are added, since it sets the domain and start folder that the site
 * test reads.
 */
#include "SiteURLS.h"

#include <QDate>

#include "MessageReceiver.h"
#include "core/DateModule.h"
#include "mURLs.h"
#include "UserNotifier.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"

namespace
{
// The candidates of a link: its stored variants without regard to ASCII case,
// which the link index finds; sameBareLink then compares the path exactly.
const QString kFindLink =
    QStringLiteral("SELECT _rowid, link FROM linksinfo WHERE link COLLATE NOCASE IN (?, ?, ?, ?)");
// A new row starts with checked = 0, waiting to be fetched. The filters can turn that into -1, and
// a recorded result into 2.
const QString kInsertLink = QStringLiteral(
    "INSERT INTO linksinfo (link, checked, referringURL, filename, parentdir, typeid, modified, priority, frequency) "
    "VALUES (?, 0, ?, ?, ?, ?, '0', '0', '0')");
// The text ends in AND, so a condition has to follow it; an empty one would be invalid SQL, and
// addURLToCheck therefore tests for that first.
const QString kExclude = QStringLiteral("UPDATE linksinfo SET checked = -1,resultcode=200 WHERE _rowID=? AND ");
// The NOCASE term lets the link index find the candidates; the second keeps
// the comparison exact.
const QString kRecordResult = QStringLiteral("UPDATE linksinfo SET checked = 2, resultcode = ?1, "
                                             "modified = COALESCE(?2, modified) "
                                             "WHERE link = ?3 COLLATE NOCASE AND link = ?3");
const QString kReferrer =
    QStringLiteral("SELECT referringURL FROM linksinfo WHERE link = ?1 COLLATE NOCASE AND link = ?1 LIMIT 1");

// The host part of a URL without its scheme: up to the first "/" or "?".
QStringView hostOf(QStringView bare)
{
    // Without a "/" or "?" the whole text is the host. "example.com?x=1" gives "example.com".
    qsizetype end = bare.size();
    for (qsizetype i = 0; i < bare.size(); ++i) {
        if (bare[i] == u'/' || bare[i] == u'?') {
            end = i;
            break;
        }
    }
    return bare.left(end);
}

// True when two bare links in the stored form name the same page: scheme and
// host are not case-sensitive, the rest of an address is (RFC 3986 6.2.2.1).
bool sameBareLink(QStringView a, QStringView b)
{
    // "Example.com/A" and "example.com/A" are the same page, "example.com/a" is another. Equal
    // host lengths are required before the parts are compared.
    const qsizetype hostA = LinkKeySet::hostEnd(a);
    const qsizetype hostB = LinkKeySet::hostEnd(b);
    return hostA == hostB && a.mid(hostA) == b.mid(hostB) &&
        a.left(hostA).compare(b.left(hostB), Qt::CaseInsensitive) == 0;
}

} // namespace

MessageReceiver &SiteURLS::receiver() const
{
    if (!mMessage)
        throw NilObjectException(QStringLiteral("The link table has no receiver for its reports."));
    return *mMessage;
}

QString SiteURLS::storedForm(const QString &url)
{
    return storedLink(url);
}

QString SiteURLS::sqlDateFromHTTP(const QString &text)
{
    const QDate date = DateModule::ParseHTTPDate(text);
    // Written out by hand: a format string goes through the locale machinery
    // for every fetched page.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return {};
    // The text starts as ten dashes and put() fills digits from right to left, so positions 4 and
    // 7 keep theirs. For March, put(5, 3, 2) writes "3" at 6 and then "0" at 5. The year limit
    // above guarantees that four digits are enough.
    QString sql(10, u'-');
    const auto put = [&sql](qsizetype at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            sql[at + i] = QChar(u'0' + value % 10);
    };
    put(0, date.year(), 4);
    put(5, date.month(), 2);
    put(8, date.day(), 2);
    return sql;
}

cDB::ImportCounts SiteURLS::LoadSitemap(const SitemapParser &reader)
{
    // The set is given up before the import starts, so an import that stops half-way cannot leave
    // it in use without the rows already added.
    m_knowsAllLinks = false;
    m_knownLinks.clear();
    return cDB::LoadSitemap(reader);
}

void SiteURLS::AddBaseURL(const QString &startURL)
{
    try {
        const QString start = mURLs::RequestForm(startURL);
        // Domain and folder are set before the start URL is added, because that URL passes through
        // the same site test as any other link and would be judged by the old values.
        Domain = mURLs::GetBaseName(start);
        m_startFolder = mURLs::GetCurrentDirectoryPath(start);
        DomainFilter = Domain + m_startFolder;
        addURLToCheck(mURLs::AddWWWToURL(start), QString());
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("SiteURLS.AddBaseURL"));
    }
}

void SiteURLS::AddURLToCheck(const QString &url, const QString &referrer, qint64)
{
    try {
        addURLToCheck(url, referrer);
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("SiteURLS.AddURLToCheck"));
    }
}

void SiteURLS::PrefetchLinks(const std::vector<QStringView> &urls) const
{
    if (!m_knowsAllLinks)
        return;
    // Links rarely carry an anchor or variables to strip: their bare form is
    // close enough for a hint, and a wrong one only costs a wasted fetch.
    std::vector<QStringView> bares;
    bares.reserve(urls.size());
    for (const QStringView url : urls)
        bares.push_back(mURLs::bareURL(url));
    m_knownLinks.prefetch(bares);
}

bool SiteURLS::isInSite(QStringView bare) const
{
    return mURLs::IsInSite(bare, Domain, m_startFolder);
}

bool SiteURLS::isSiteHost(QStringView bare) const
{
    // The whole host must match: for the domain "example.com", "blog.example.com" answers false
    // here although it can still lie in the site.
    const QStringView host = hostOf(bare);
    return host.compare(Domain, Qt::CaseInsensitive) == 0;
}

bool SiteURLS::IsInSite(const QString &startURL, const QString &url)
{
    // The start URL is split just as AddBaseURL splits it, so a change to one has to be made in
    // the other. Variables are not stripped here, as a static call has no VarsToStrip.
    const QString start = mURLs::RequestForm(startURL);
    const QString asRequested = mURLs::RequestForm(mURLs::StripAnchors(url));
    return mURLs::IsInSite(
        mURLs::bareURL(asRequested), mURLs::GetBaseName(start), mURLs::GetCurrentDirectoryPath(start));
}

void SiteURLS::NewDB(const QString &name, const QString &folder)
{
    cDB::NewDB(name, folder);
    m_knownLinks.clear();
    // After a failed creation the set is not relied on, and duplicate tests query the table.
    m_knowsAllLinks = LastErrorCode == 0;
}

void SiteURLS::NewDB(const QString &file)
{
    cDB::NewDB(file);
    m_knownLinks.clear();
    // Unlike the overload with a folder, this one leaves the memory test off even when it
    // succeeds.
    m_knowsAllLinks = false;
}

qint64 SiteURLS::findDuplicate(QStringView bare)
{
    // The answer from memory is 1, not a row id, so callers may only test whether the result is
    // above 0.
    if (m_knowsAllLinks)
        return m_knownLinks.contains(bare, m_sameRow) ? 1 : 0;
    const std::vector<qint64> rows = storedRowsOf(storedForm(bare.toString()));
    return rows.empty() ? 0 : rows.front();
}

bool SiteURLS::rowHoldsLink(qint64 row, QStringView bare)
{
    // The key set calls this through m_sameRow to compare a link with the text the row really
    // holds. A row that is gone, or a statement that cannot be prepared, counts as a different
    // link.
    Sqlite::Statement *query = prepared(QStringLiteral("SELECT link FROM linksinfo WHERE _rowid = ?"));
    if (!query)
        return false;
    query->bind(1, row);
    const bool same = query->step() && sameBareLink(mURLs::bareURL(query->text(0)), storedForm(bare.toString()));
    query->reset();
    return same;
}

QStringList SiteURLS::takeHeld(qint64 maxUnits)
{
    QStringList urls;
    qint64 units = 0;
    // The limit is tested before a row is taken, so the last link may pass it: with maxUnits 100
    // and links of 60 units, two are returned, 120 units in all.
    while (!m_held.empty() && units < maxUnits) {
        const qint64 row = m_held.back();
        m_held.pop_back();
        // A held row may have been fetched or removed in the meantime; it then yields no text, is
        // dropped from the list and uses none of the limit.
        Sqlite::Statement *query =
            prepared(QStringLiteral("SELECT link FROM linksinfo WHERE _rowid = ? AND checked = 0"));
        if (!query)
            break;
        query->bind(1, row);
        if (query->step()) {
            // As it was queued: the stored form keeps an apostrophe as a backslash.
            QString url = query->text(0);
            url.replace(QLatin1Char('\\'), QLatin1Char('\''));
            units += url.size();
            urls.append(url);
        }
        // SQLite refuses new bindings on a statement that is still being stepped, so it is reset
        // before the next row.
        query->reset();
    }
    return urls;
}

std::vector<qint64> SiteURLS::storedRowsOf(const QString &storedBare)
{
    std::vector<qint64> rows;
    Sqlite::Statement *query = prepared(kFindLink);
    if (!query)
        return rows;
    query->bind(1, QStringLiteral("http://") + storedBare)
        .bind(2, QStringLiteral("https://") + storedBare)
        .bind(3, QStringLiteral("http://www.") + storedBare)
        .bind(4, QStringLiteral("https://www.") + storedBare);
    while (query->step()) {
        if (sameBareLink(mURLs::bareURL(query->text(1)), storedBare))
            rows.push_back(query->integer(0));
    }
    query->reset();
    return rows;
}

qint64 SiteURLS::insertLink(const QString &normalised, const QString &referrer, qint64 typeID)
{
    ensureTransaction();
    Sqlite::Statement *insert = prepared(kInsertLink);
    const QString parentDir = mURLs::GetURLParentDir(normalised);
    bool inserted = false;
    if (insert) {
        insert->bind(1, storedLink(normalised))
            .bind(2, referrer)
            .bind(3, mURLs::GetURLFileName(normalised))
            .bind(5, typeID);
        // A parent that still contains a scheme is stored as NULL rather than as a folder.
        if (parentDir.contains(QLatin1String("://")))
            insert->bindNull(4);
        else
            insert->bind(4, parentDir);
        inserted = insert->exec();
    }
    noteResult();
    if (!inserted) {
        DisplayError();
        return 0;
    }
    const qint64 rowID = LastRowID();
    // The key is added only once the row exists. Added earlier, a failed insert would make every
    // later find of this link look like a duplicate, and it would never be stored.
    if (m_knowsAllLinks)
        m_knownLinks.insert(mURLs::bareURL(normalised), rowID, m_sameRow);
    return rowID;
}

SiteURLS::Exclusion SiteURLS::applyExclusion(qint64 rowID)
{
    const QString statement = kExclude + LinkConditionSql::whereText(UpdateSQLWhere);
    Sqlite::Statement *update = prepared(statement);
    bool updated = false;
    if (update) {
        update->bind(1, rowID);
        // Parameter 1 is the row id, so the condition's values start at 2 and must follow the
        // order of the placeholders in its text.
        int index = 2;
        for (const QString &value : LinkConditionSql::boundValues(UpdateSQLWhere))
            update->bind(index++, value);
        updated = update->exec();
    }
    noteResult();
    if (!updated) {
        notifier()->showMessage(LinksDb->lastError() + QLatin1Char('\n') + statement);
        notifier()->beep();
        return Exclusion::Failed;
    }
    // The update touches the row only when the condition holds for it, so the number of changed
    // rows is the answer of the filter.
    return RowsAffected() > 0 ? Exclusion::Excluded : Exclusion::Kept;
}

void SiteURLS::addURLToCheck(const QString &found, const QString &referrer)
{
    const QString url = mURLs::RequestForm(found);
    const qint64 typeID = mURLs::GetURLTypeID(url);
    const bool secure = mURLs::isSecureURL(url);
    // A UTF-16 unit takes at most 3 UTF-8 bytes, so short URLs need no count.
    if (url.size() * 3 > kMaxURLBytes && url.toUtf8().size() > kMaxURLBytes) {
        // Length is tested before the site, so an overlong link to another host is reported too,
        // with its anchor and variables still in place.
        receiver().SendErrorURL(url, referrer, ResultCodes::kURLTooLong, QStringLiteral("Long URL"));
        return;
    }
    const QString clean = mURLs::StripVariables(mURLs::StripAnchors(url), VarsToStrip);
    // A view into `clean`: a link already known allocates nothing more.
    const QStringView bare = mURLs::bareURL(clean);
    // Links outside the site are dropped without a report.
    if (!isInSite(bare))
        return;
    QString carried;
    if (findDuplicate(bare) > 0) {
        receiver().ReceiveMessage(CrawlMessages::kURLChecked, clean);
        carried = clean;
    } else if (typeID == 1) {
        const QString normalised = QLatin1String(secure ? "https://" : "http://") +
            QLatin1String(UseWWW && isSiteHost(bare) ? "www." : "") + bare;
        const qint64 rowID = insertLink(normalised, referrer, typeID);
        if (rowID <= 0)
            return;
        // The condition is SQL over the columns of the row, so the link has to be inserted before
        // it can be excluded.
        const Exclusion exclusion = UpdateSQLWhere.isEmpty() ? Exclusion::Kept : applyExclusion(rowID);
        if (exclusion == Exclusion::Kept && QueueHasRoom && !QueueHasRoom(normalised.size())) {
            // The row keeps checked = 0, which is what takeHeld looks for when it sends the link
            // on later.
            m_held.push_back(rowID);
            receiver().ReceiveMessage(CrawlMessages::kUniqueURLHeld, QString());
        } else if (exclusion == Exclusion::Kept) {
            receiver().ReceiveMessage(CrawlMessages::kUniqueURLAdded, normalised);
        } else if (exclusion == Exclusion::Excluded)
            receiver().SendErrorURL(
                normalised, referrer, ResultCodes::kExcludedByFilter, QStringLiteral("Excluded By Filter"));
        carried = normalised;
    } else {
        return;
    }
    // Sent for known and new links alike, so it follows every accepted occurrence of a page link,
    // while the reports of unique links above come once per stored row.
    if (typeID == 1)
        receiver().ReceiveMessage(CrawlMessages::kURLAdded, carried);
}

void SiteURLS::recordResult(const QString &storedURL, qint64 code, const QString &modified)
{
    ensureTransaction();
    Sqlite::Statement *update = prepared(kRecordResult);
    if (!update)
        return;
    update->bind(1, code);
    // NULL makes COALESCE keep the date already in the row; a response without a usable date does
    // not erase it.
    if (modified.isEmpty())
        update->bindNull(2);
    else
        update->bind(2, modified);
    update->bind(3, storedURL);
    if (!update->exec()) {
        noteResult();
        DisplayError();
    }
}

QString SiteURLS::referrerOf(const QString &storedURL)
{
    Sqlite::Statement *query = prepared(kReferrer);
    if (!query)
        return {};
    query->bind(1, storedURL);
    const QString referrer = query->step() ? query->text(0) : QString();
    query->reset();
    return referrer;
}

void SiteURLS::SETCheckedURL(const QString &url, qint64 code, const QString &lastModified)
{
    try {
        const QString modified = sqlDateFromHTTP(lastModified);
        const QString stored = storedForm(url);
        recordResult(stored, code, modified);
        // The page may have been stored without its final slash, so the result is written under
        // both forms. An update that matches no row is not an error.
        if (stored.endsWith(QLatin1Char('/')))
            recordResult(stored.chopped(1), code, modified);
        if (mURLs::WorkingSite(code)) {
            // Where these two redirect codes count as working, the result is stored but the URL is
            // not reported as checked.
            if (code != 302 && code != 303)
                receiver().ReceiveMessage(CrawlMessages::kUniqueURLChecked, url);
            return;
        }
        receiver().SendErrorURL(url, referrerOf(stored), code, QString::number(code));
        receiver().ReceiveMessage(CrawlMessages::kUniqueErrorURLChecked, url);
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("SiteURLS.SETCheckedURL"));
    }
}

std::optional<QList<FilterRow>> SiteURLS::ReadFilters()
{
    try {
        Sqlite::Statement *query =
            SQLSelect(QStringLiteral("SELECT actionID, filterID, filterString, columnName, actionString FROM filters"));
        if (!query) {
            noteResult();
            DisplayError();
            return std::nullopt;
        }
        QList<FilterRow> rows;
        while (query->step())
            rows.append({query->integer(0), query->integer(1), query->text(2), query->text(3), query->text(4)});
        // step() answers false at the end of the rows and on an error alike. Without this test, a
        // list cut short by an error would pass as complete; an empty list means there are no
        // filters, nullopt that reading failed.
        if (!query->ok()) {
            noteResult();
            DisplayError();
            query->reset();
            return std::nullopt;
        }
        query->reset();
        LastErrorCode = 0;
        return rows;
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("SiteURLS.ReadFilters"));
    }
}

bool SiteURLS::SaveFilters(const QList<FilterRow> *filters)
{
    try {
        // A null list leaves the table as it is, whereas an empty one clears it and succeeds.
        if (!filters)
            return false;
        SQLExecute(QStringLiteral("DELETE from filters"));
        if (LastErrorCode != 0)
            return false;
        for (const FilterRow &row : *filters) {
            InsertRecord(QStringLiteral("filters"),
                {{QStringLiteral("actionID"), row.actionID}, {QStringLiteral("filterID"), row.filterID},
                    {QStringLiteral("filterString"), row.filterString}, {QStringLiteral("columnName"), row.columnName},
                    {QStringLiteral("actionString"), row.actionString}});
            if (LastErrorCode != 0)
                return false;
        }
        return true;
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("SiteURLS.SaveFilters"));
    }
}

void SiteURLS::RemoveURL(const QString &url)
{
    // The key set would still report the removed link as known, so from here on the table is asked
    // and the link can be added again.
    m_knowsAllLinks = false;
    const QString bare = mURLs::StripURLPrefix(mURLs::StripVariables(mURLs::StripAnchors(url), VarsToStrip));
    const std::vector<qint64> rows = storedRowsOf(storedForm(bare));
    ensureTransaction();
    for (const qint64 row : rows) {
        Sqlite::Statement *remove = prepared(QStringLiteral("DELETE FROM linksinfo WHERE _rowid = ?"));
        if (!remove)
            return;
        if (!remove->bind(1, row).exec()) {
            noteResult();
            DisplayError();
            return;
        }
    }
}
