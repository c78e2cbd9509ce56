#include "SitemapWriter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include "SitemapReporter.h"
#include "crawl/SitemapValues.h"
#include "core/Endpoints.h"
#include "core/GLOBALS.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"
#include "crawl/mURLs.h"
#include "platform/SqliteDb.h"

namespace
{
const QString kSitemapNamespace = QStringLiteral("http://www.sitemaps.org/schemas/sitemap/0.9");

// The window's own texts; the shared ones come from GLOBALS.
const QString kCantCreateSitemap = QStringLiteral("Can't create sitemap");
const QString kBrokenDatabaseMsg = QStringLiteral(
    "A sitemap could not be generated because a link to the database is broken. Please quit and relaunch Velmora.");
const QString kNoPagesMsg = QStringLiteral(
    "There are no pages to put in the sitemap: no page of this site was fetched with a success result, or every such "
    "page has been excluded. Scan the website again or add pages on the Edit Pages page.");
const QString kDatabaseError = QStringLiteral("An Error Occurred During the Operation");
const QString kNotADatabaseMsg =
    QStringLiteral("The Project File Could not be opened because it is not the correct format");
const QString kUnableToCreateFile = QStringLiteral("Unable to create file");
const QString kNoSiteAddressMsg = QStringLiteral(
    "The sitemap needs the site's address to give the public addresses of its files, and this site has none. Enter "
    "the site's address (http:// or https://) and generate the sitemap again.");
const QString kUnreadableDatabaseMsg =
    QStringLiteral("The site database \"%1\" could not be read (%2). It may be damaged; scan the website again.");
const QString kLeftOutTitle = QStringLiteral("Some entries were left out of the sitemap");
const QString kUrlsLeftOutMsg = QStringLiteral(
    "%1 page addresses were left out because they are longer than 2,048 characters or too short to be an address.");
const QString kNotOfSiteMsg =
    QStringLiteral("%1 page addresses were left out because they are not http or https addresses of the site.");
const QString kValuesLeftOutMsg = QStringLiteral(
    "%1 dates, change frequencies or priorities were left out of their pages because the Sitemaps protocol does not "
    "accept them.");

// The kept pages in the order they entered the table. The explicit order keeps
// that order should an index on another column ever be added.
const QString kSelectKeptPages =
    QStringLiteral("SELECT  _rowid,link, modified, frequency, priority FROM linksinfo "
                   "WHERE checked = ?1 AND resultcode > ?2 AND resultcode < ?3 ORDER BY _rowid");
constexpr qint64 kKeptChecked = 2;
constexpr qint64 kSuccessAbove = 199;
constexpr qint64 kSuccessBelow = 300;

// A file's buffer is written out once it holds this much: few writes, and the
// memory held stays the same whatever the number of pages.
constexpr qsizetype kWriteChunk = 256 * 1024;

constexpr int kSqliteNotADatabase = 26;

// XML 1.0's Char production: anything else cannot appear in a document even
// as a character reference, so it is dropped.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
        (c >= 0x10000 && c <= 0x10FFFF);
}

void appendUtf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)));
        out.append(char(0x80 | ((c >> 12) & 0x3F)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

// Appends text as UTF-8 with "&" "<" ">" '"' "'" written as entities.
void appendEscaped(QByteArray &out, QStringView text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < size && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        switch (c) {
        case U'&':
            out.append("&amp;");
            break;
        case U'<':
            out.append("&lt;");
            break;
        case U'>':
            out.append("&gt;");
            break;
        case U'"':
            out.append("&quot;");
            break;
        case U'\'':
            out.append("&apos;");
            break;
        default:
            if (isXmlChar(c)) // a lone surrogate fails here too
                appendUtf8(out, c);
        }
    }
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The decimal number a stored priority begins with ("0.5", "1", "-1", ".8 high"):
// optional blanks and sign, digits with an optional fraction and exponent. 0
// when the text begins with no number.
double leadingNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    QByteArray number;
    if (i < size && (text[i] == u'-' || text[i] == u'+'))
        number.append(char(text[i++].unicode()));
    bool digits = false;
    for (; i < size && isAsciiDigit(text[i]); ++i, digits = true)
        number.append(char(text[i].unicode()));
    if (i < size && text[i] == u'.') {
        number.append('.');
        for (++i; i < size && isAsciiDigit(text[i]); ++i, digits = true)
            number.append(char(text[i].unicode()));
    }
    if (!digits)
        return 0.0;
    if (i + 1 < size && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        QByteArray exponent("e");
        if (text[j] == u'-' || text[j] == u'+')
            exponent.append(char(text[j++].unicode()));
        if (j < size && isAsciiDigit(text[j])) {
            for (; j < size && isAsciiDigit(text[j]); ++j)
                exponent.append(char(text[j].unicode()));
            number.append(exponent);
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0.0;
}

// One output file, written to a temporary file beside its final name and
// renamed over it only when the whole run has succeeded. A staged file that is
// never committed is removed when it goes.
class StagedFile final
{
public:
    StagedFile(const QString &folder, const QString &name)
        : m_finalPath(folder + u'/' + name), m_file(folder + u"/." + name + u".XXXXXX")
    {
    }

    bool open()
    {
        m_ok = m_file.open();
        if (!m_ok)
            m_error = m_file.errorString();
        return m_ok;
    }

    void append(QByteArrayView bytes)
    {
        m_size += bytes.size();
        // One buffer of a fixed size: the memory held stays the same however
        // many files and pages a run writes.
        if (qsizetype(m_buffer.size()) + bytes.size() > kWriteChunk)
            flush();
        if (bytes.size() >= kWriteChunk) {
            if (m_ok && m_file.write(bytes.data(), bytes.size()) != bytes.size())
                fail(m_file.errorString());
            return;
        }
        if (m_buffer.capacity() < size_t(kWriteChunk))
            m_buffer.reserve(size_t(kWriteChunk));
        m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    }

    qint64 size() const { return m_size; }
    QString finalPath() const { return m_finalPath; }
    QString error() const { return m_error; }

    // Writes what is left and closes: false when any write failed.
    bool finish()
    {
        flush();
        // Every file of a run stays staged until the last is done: keep no
        // buffer per file, or memory would grow with the number of pages.
        std::vector<char>().swap(m_buffer);
        if (m_ok && !m_file.flush())
            fail(m_file.errorString());
        if (m_ok && ::fsync(m_file.handle()) != 0)
            fail(qt_error_string(errno));
        // Made private by the temporary file; a sitemap is meant to be read.
        if (m_ok && !m_file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther))
            fail(m_file.errorString());
        m_file.close();
        return m_ok;
    }

    // Puts the file in place, replacing a file of the same name at once.
    bool commit()
    {
        if (std::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_finalPath).constData()) !=
            0) {
            fail(qt_error_string(errno));
            return false;
        }
        m_file.setAutoRemove(false);
        return true;
    }

private:
    void flush()
    {
        if (m_ok && !m_buffer.empty() &&
            m_file.write(m_buffer.data(), qint64(m_buffer.size())) != qint64(m_buffer.size()))
            fail(m_file.errorString());
        m_buffer.clear();
    }

    void fail(const QString &error)
    {
        m_ok = false;
        m_error = error;
    }

    QString m_finalPath;
    QTemporaryFile m_file;
    std::vector<char> m_buffer;
    qint64 m_size = 0;
    bool m_ok = false;
    QString m_error;
};

// One page's lines, built with plain copies: appending to a QByteArray costs
// more than the copy itself for the short pieces a page is made of.
class PageBytes final
{
public:
    void clear() { m_used = 0; }
    void put(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return;
        if (m_used + size_t(bytes.size()) > m_bytes.size())
            m_bytes.resize(std::max(m_bytes.size() * 2, m_used + size_t(bytes.size())));
        std::memcpy(m_bytes.data() + m_used, bytes.data(), size_t(bytes.size()));
        m_used += size_t(bytes.size());
    }
    template<size_t N>
    void put(const char (&literal)[N])
    {
        put(QByteArrayView(literal, N - 1));
    }
    QByteArrayView bytes() const { return QByteArrayView(m_bytes.data(), qsizetype(m_used)); }
    qsizetype size() const { return qsizetype(m_used); }

private:
    std::vector<char> m_bytes = std::vector<char>(4096);
    size_t m_used = 0;
};

// Bytes a stored link may hold for it to be written as it is: RFC 3986's
// unreserved and reserved characters except "#" (only one may stay), "%"
// (only before two hex digits), the brackets (only in the host), "'" (stored
// as "\") and "&" (an entity in XML), which take the general path.
constexpr std::array<bool, 256> kPlainLocBytes = [] {
    std::array<bool, 256> plain {};
    for (int c = 'a'; c <= 'z'; ++c)
        plain[size_t(c)] = true;
    for (int c = 'A'; c <= 'Z'; ++c)
        plain[size_t(c)] = true;
    for (int c = '0'; c <= '9'; ++c)
        plain[size_t(c)] = true;
    for (const char c : std::string_view("-._~:/?@!$()*+,;="))
        plain[static_cast<unsigned char>(c)] = true;
    return plain;
}();

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// True when a stored link is its own loc: nothing to percent-encode, no
// entity but "&amp;" to write, no apostrophe to restore. Most links are.
bool isPlainLoc(QByteArrayView link)
{
    const qsizetype size = link.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = link[i];
        if (kPlainLocBytes[static_cast<unsigned char>(c)] || c == '&')
            continue;
        if (c == '%' && i + 2 < size && isHex(link[i + 1]) && isHex(link[i + 2]))
            continue;
        return false;
    }
    return true;
}

// Appends an ASCII loc, "&" as its entity (the only one such a loc needs).
void appendPlainLoc(PageBytes &out, QByteArrayView loc)
{
    qsizetype from = 0;
    for (qsizetype amp = loc.indexOf('&'); amp >= 0; amp = loc.indexOf('&', from)) {
        out.put(loc.sliced(from, amp - from));
        out.put("&amp;");
        from = amp + 1;
    }
    out.put(loc.sliced(from));
}

// Which written addresses belong to the site: absolute http(s) addresses
// whose host is the site's or one of its subdomains, as a scan keeps them.
// A damaged or hand-edited profile can hold any text in a link.
class SiteAddresses final
{
public:
    explicit SiteAddresses(const QString &currentURL)
        : m_domain(mURLs::GetBaseName(SitemapValues::EncodeURL(mURLs::RequestForm(currentURL))))
    {
    }

    // `loc` is an encoded address (ASCII).
    bool contains(QByteArrayView loc)
    {
        // Nearly every link of a site begins as the last one did.
        const qsizetype known = m_lastAccepted.size();
        if (known > 0 && loc.size() >= known &&
            std::memcmp(loc.data(), m_lastAccepted.constData(), size_t(known)) == 0 &&
            (loc.size() == known || loc[known] == '/' || loc[known] == '?' || loc[known] == '#'))
            return true;
        qsizetype schemeEnd = 0;
        if (startsWithNoCase(loc, "http://"))
            schemeEnd = 7;
        else if (startsWithNoCase(loc, "https://"))
            schemeEnd = 8;
        else
            return false;
        qsizetype end = schemeEnd;
        while (end < loc.size() && loc[end] != '/' && loc[end] != '?' && loc[end] != '#')
            ++end;
        const QByteArrayView authority = loc.sliced(schemeEnd, end - schemeEnd);
        // A user name or password is never published.
        if (authority.isEmpty() || authority.contains('@'))
            return false;
        const QString bare = mURLs::StripURLPrefix(QString::fromLatin1(loc.sliced(0, end)));
        if (!mURLs::IsInSite(bare, m_domain, {}))
            return false;
        m_lastAccepted = loc.sliced(0, end).toByteArray();
        return true;
    }

private:
    // `prefix` in lower case.
    static bool startsWithNoCase(QByteArrayView text, QByteArrayView prefix)
    {
        if (text.size() < prefix.size())
            return false;
        for (qsizetype i = 0; i < prefix.size(); ++i) {
            const char c = text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] + ('a' - 'A')) : text[i];
            if (c != prefix[i])
                return false;
        }
        return true;
    }

    QString m_domain;
    // The scheme and authority of the last address taken.
    QByteArray m_lastAccepted;
};

// The element written for each distinct stored value of one column: a site
// has few distinct dates, frequencies and priorities, and checking and
// canonicalising one costs far more than a look-up.
class ElementCache final
{
public:
    struct Element {
        bool leftOut = false;
        QByteArray text; // empty: no element
    };

    template<typename Make>
    const Element &get(QByteArrayView stored, Make make)
    {
        const std::string_view key(stored.data(), size_t(stored.size()));
        // Pages in a row often share a value (the defaults most of all).
        if (m_last && m_lastKey == key)
            return *m_last;
        auto it = m_elements.find(key);
        if (it == m_elements.end()) {
            // Dates taken from servers can all differ: start over rather than grow.
            if (m_elements.size() >= kMaxEntries)
                m_elements.clear();
            it = m_elements.emplace(std::string(key), make(QString::fromUtf8(stored))).first;
        }
        m_lastKey = it->first;
        m_last = &it->second;
        return it->second;
    }

private:
    static constexpr size_t kMaxEntries = 4096;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::unordered_map<std::string, Element, Hash, std::equal_to<>> m_elements;
    // The entry of the last look-up; node-based, so it stays put until a clear.
    std::string_view m_lastKey;
    const Element *m_last = nullptr;
};

ElementCache::Element element(const char *open, const std::optional<QString> &value, const char *close)
{
    if (!value)
        return {true, {}};
    QByteArray text(open);
    appendEscaped(text, *value);
    text.append(close);
    return {false, text};
}

// What a page's rows turn into, kept across rows.
struct PageWriter {
    explicit PageWriter(const QString &currentURL) : site(currentURL) { }

    SiteAddresses site;
    ElementCache lastmod;
    ElementCache changefreq;
    ElementCache priority;
    QByteArray loc;
};

// The lines of one page, each preceded by its LF. False when the page is left
// out (nothing is appended then): its link is empty, too long or too short for
// a loc once encoded, or not an address of the site; the latter two are
// counted in result.
bool appendPage(PageBytes &out, const Sqlite::Statement &row, PageWriter &writer, SitemapWriter::Result &result)
{
    const QByteArrayView link = row.utf8(1);
    if (link.isEmpty())
        return false;
    QByteArrayView loc;
    bool plain = isPlainLoc(link);
    if (plain) {
        loc = link;
    } else {
        // The stored form of a crawled link keeps an apostrophe as a backslash.
        QString text = QString::fromUtf8(link);
        text.replace(u'\\', u'\'');
        writer.loc = SitemapValues::EncodeURL(text).toLatin1();
        loc = writer.loc;
    }
    if (loc.size() > SitemapValues::kMaxURLLength || loc.size() < SitemapValues::kMinURLLength) {
        ++result.urlsLeftOut;
        return false;
    }
    if (!writer.site.contains(loc)) {
        ++result.urlsNotOfSite;
        return false;
    }
    out.put("\n\t<url>\n\t\t<loc>");
    if (plain) {
        appendPlainLoc(out, loc);
    } else {
        QByteArray escaped;
        appendEscaped(escaped, QString::fromLatin1(loc));
        out.put(escaped);
    }
    out.put("</loc>");

    const auto append = [&out, &result](const ElementCache::Element &element) {
        if (element.leftOut)
            ++result.valuesLeftOut;
        else
            out.put(element.text);
    };
    // A date or frequency of one byte is the placeholder "0": no element.
    const QByteArrayView modified = row.utf8(2);
    if (modified.size() > 1) {
        append(writer.lastmod.get(modified, [](const QString &value) {
            return element("\n\t\t<lastmod>", SitemapValues::CanonicalLastmod(value), "</lastmod>");
        }));
    }
    const QByteArrayView frequency = row.utf8(3);
    if (frequency.size() > 1) {
        append(writer.changefreq.get(frequency, [](const QString &value) {
            return element("\n\t\t<changefreq>", SitemapValues::CanonicalChangeFrequency(value), "</changefreq>");
        }));
    }
    // Not set ("0", empty, an imported "-1") gives no element; the lowest
    // priority is stored as "0.0" and written.
    const QByteArrayView priority = row.utf8(4);
    if (!priority.isEmpty()) {
        append(writer.priority.get(priority, [](const QString &stored) -> ElementCache::Element {
            const QString value = stored.trimmed();
            const double number = leadingNumber(value);
            if (number < 0 || (number == 0 && !value.contains(u'.')))
                return {};
            return element("\n\t\t<priority>", SitemapValues::CanonicalPriority(value), "</priority>");
        }));
    }
    out.put("\n\t</url>");
    return true;
}

QByteArray sitemapHead(const QString &version, const QString &makerWebAddress)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<urlset xmlns=\"" + kSitemapNamespace.toUtf8() +
        "\">\n<!--XML Sitemap created by Velmora " + version.toUtf8() + ' ' + makerWebAddress.toUtf8() + "-->";
}

QByteArray sitemapTail(const QString &makerWebAddress)
{
    return "\n<!--XML Sitemap created by Velmora " + makerWebAddress.toUtf8() + "-->\n</urlset>";
}

void report(SitemapReporter *reporter, const QString &title, const QString &explanation, bool beep)
{
    if (reporter)
        reporter->showSitemapMessage(title, explanation, beep);
}

void reportLeftOut(SitemapReporter *reporter, const SitemapWriter::Result &result)
{
    QStringList parts;
    if (result.urlsLeftOut > 0)
        parts.append(kUrlsLeftOutMsg.arg(result.urlsLeftOut));
    if (result.urlsNotOfSite > 0)
        parts.append(kNotOfSiteMsg.arg(result.urlsNotOfSite));
    if (result.valuesLeftOut > 0)
        parts.append(kValuesLeftOutMsg.arg(result.valuesLeftOut));
    if (parts.isEmpty())
        return;
    RuntimeExceptionPlus::DebugLog(u"SitemapWriter: " + parts.join(u' '));
    report(reporter, kLeftOutTitle, parts.join(u' '), false);
}

SitemapWriter::Result failed(SitemapWriter::Failure failure)
{
    SitemapWriter::Result result;
    result.failure = failure;
    return result;
}

SitemapWriter::Result cannotCreate(SitemapReporter *reporter, const StagedFile &file)
{
    report(reporter, kUnableToCreateFile, QDir::toNativeSeparators(file.finalPath()) + u": " + file.error(), true);
    return failed(SitemapWriter::Failure::CannotCreateFile);
}
} // namespace

SitemapWriter::SitemapWriter() : m_shortVersion(QStringLiteral(VELMORA_VERSION)) { }

void SitemapWriter::setLimits(int maxUrlsPerFile, qint64 maxBytesPerFile)
{
    m_maxUrlsPerFile = qMax(1, maxUrlsPerFile);
    m_maxBytesPerFile = qMax<qint64>(1, maxBytesPerFile);
}

QString SitemapWriter::sitemapFileName(int number)
{
    if (number <= 1)
        return QStringLiteral("sitemap.xml");
    return u"sitemap" + QString::number(number) + u".xml";
}

QString SitemapWriter::indexFileName()
{
    return QStringLiteral("sitemap_index.xml");
}

bool SitemapWriter::checkFolder(SitemapReporter *reporter) const
{
    if (!m_siteMapFolder.isEmpty() && QFileInfo(m_siteMapFolder).isDir())
        return true;
    report(reporter, GLOBALS::kCantCreateSitesFolder(), GLOBALS::kCantCreateSitesFolderMsg(), false);
    return false;
}

bool SitemapWriter::checkSiteAddress(SitemapReporter *reporter) const
{
    const QString address = mURLs::ResolveRelativeURL(indexFileName(), m_currentURL);
    if (address.startsWith(u"http://", Qt::CaseInsensitive) || address.startsWith(u"https://", Qt::CaseInsensitive))
        return true;
    report(reporter, kCantCreateSitemap, kNoSiteAddressMsg, false);
    return false;
}

SitemapWriter::Result SitemapWriter::GenerateXML(SitemapReporter *reporter)
{
    if (!checkFolder(reporter))
        return failed(Failure::NoFolder);
    if (!checkSiteAddress(reporter))
        return failed(Failure::NoSiteAddress);
    Sqlite::Database database;
    if (m_databaseFile.isEmpty() || !QFileInfo(m_databaseFile).isFile() || !database.open(m_databaseFile, false)) {
        report(reporter, kCantCreateSitemap, kBrokenDatabaseMsg, false);
        return failed(Failure::NoDatabase);
    }
    // SQLite reads the file lazily: a file that is not a database shows only
    // now, and is reported as opening a site reports it.
    if (!database.exec(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1"))) {
        report(reporter, kDatabaseError,
            database.lastErrorCode() == kSqliteNotADatabase
                ? kNotADatabaseMsg + u": \"" + QDir::toNativeSeparators(m_databaseFile) + u'"'
                : kUnreadableDatabaseMsg.arg(QDir::toNativeSeparators(m_databaseFile), database.lastError()),
            false);
        return failed(Failure::NoDatabase);
    }
    return GenerateXML(database, reporter);
}

SitemapWriter::Result SitemapWriter::GenerateXML(Sqlite::Database &database, SitemapReporter *reporter)
{
    try {
        if (!checkFolder(reporter))
            return failed(Failure::NoFolder);
        if (!database.isOpen()) {
            report(reporter, kCantCreateSitemap, kBrokenDatabaseMsg, false);
            return failed(Failure::NoDatabase);
        }
        if (!checkSiteAddress(reporter))
            return failed(Failure::NoSiteAddress);
        return write(database, reporter);
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("SitemapWriter.GenerateXML"));
    }
}

SitemapWriter::Result SitemapWriter::write(Sqlite::Database &database, SitemapReporter *reporter)
{
    const auto unreadable = [&database, reporter]() {
        RuntimeExceptionPlus::DebugLog(u"SitemapWriter: reading the pages failed: " + database.lastError());
        report(reporter, kDatabaseError,
            kUnreadableDatabaseMsg.arg(QDir::toNativeSeparators(database.path()), database.lastError()), false);
        return failed(Failure::QueryFailed);
    };
    Sqlite::Statement rows = database.prepare(kSelectKeptPages);
    if (!rows.isValid())
        return unreadable();
    rows.bind(1, kKeptChecked).bind(2, kSuccessAbove).bind(3, kSuccessBelow);

    // Read once, so both comments of every file name the same address.
    const QString makerWebAddress = Endpoints::ProductPage();
    const QByteArray head = sitemapHead(m_shortVersion, makerWebAddress);
    const QByteArray tail = sitemapTail(makerWebAddress);
    std::vector<std::unique_ptr<StagedFile>> staged;
    StagedFile *current = nullptr;
    int entries = 0;
    Result result;
    PageBytes page;
    PageWriter pageWriter(m_currentURL);

    const auto finishCurrent = [&]() {
        current->append(tail);
        result.bytes += current->size();
        const bool ok = current->finish();
        current = nullptr;
        return ok;
    };

    while (rows.step()) {
        page.clear();
        if (!appendPage(page, rows, pageWriter, result))
            continue;
        // A new file only when a page is waiting, so no file is ever empty; a
        // file holds at least one page whatever its size.
        if (current &&
            (entries >= m_maxUrlsPerFile || current->size() + page.size() + tail.size() > m_maxBytesPerFile)) {
            if (!finishCurrent())
                return cannotCreate(reporter, *staged.back());
        }
        if (!current) {
            staged.push_back(std::make_unique<StagedFile>(m_siteMapFolder, sitemapFileName(int(staged.size()) + 1)));
            current = staged.back().get();
            if (!current->open())
                return cannotCreate(reporter, *current);
            current->append(head);
            entries = 0;
        }
        current->append(page.bytes());
        ++entries;
        ++result.urls;
    }
    if (!rows.ok())
        return unreadable(); // the staged files go with `staged`
    if (current && !finishCurrent())
        return cannotCreate(reporter, *staged.back());

    if (staged.empty()) {
        report(reporter, GLOBALS::kUnableToCreateMap(), kNoPagesMsg, false);
        return failed(Failure::NoPages);
    }
    const int fileCount = int(staged.size());

    if (fileCount >= 2) {
        QByteArray index =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sitemapindex xmlns=\"" + kSitemapNamespace.toUtf8() + "\">";
        for (int number = 1; number <= fileCount; ++number) {
            index.append("\n\t<sitemap>\n\t\t<loc>");
            appendEscaped(
                index, SitemapValues::EncodeURL(mURLs::ResolveRelativeURL(sitemapFileName(number), m_currentURL)));
            index.append("</loc>\n\t</sitemap>");
        }
        index.append("\n</sitemapindex>");
        staged.push_back(std::make_unique<StagedFile>(m_siteMapFolder, indexFileName()));
        StagedFile &indexFile = *staged.back();
        if (!indexFile.open())
            return cannotCreate(reporter, indexFile);
        indexFile.append(index);
        result.bytes += indexFile.size();
        if (!indexFile.finish())
            return cannotCreate(reporter, indexFile);
    }

    // The sitemap files first and the index last, so an index never lists a
    // file that is not in place yet.
    for (const auto &file : staged) {
        if (!file->commit())
            return cannotCreate(reporter, *file);
        result.files.append(file->finalPath());
    }
    removeStaleFiles(fileCount);

    const QString last = staged.back()->finalPath();
    if (!QFileInfo::exists(last)) {
        report(reporter, GLOBALS::kUnableToCreateMap(), GLOBALS::kUnableToCreateMapMsg(), true);
        return failed(Failure::SitemapMissing);
    }
    m_siteMapFile = last;
    result.ok = true;
    result.siteMapFile = last;
    reportLeftOut(reporter, result);
    return result;
}

void SitemapWriter::removeStaleFiles(int fileCount) const
{
    QDir folder(m_siteMapFolder);
    // The index first: while it exists it would point at the files below.
    if (fileCount < 2 && folder.exists(indexFileName()) && !folder.remove(indexFileName()))
        RuntimeExceptionPlus::DebugLog(u"SitemapWriter: could not remove the old " + indexFileName());
    // Only the names this writer makes: no leading zeros, 2 and up.
    static const QRegularExpression numbered(QStringLiteral("^sitemap([1-9][0-9]*)\\.xml$"));
    const QStringList names = folder.entryList({QStringLiteral("sitemap*.xml")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = numbered.match(name);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const qint64 number = match.captured(1).toLongLong(&ok);
        if (ok && number >= 2 && number > fileCount && !folder.remove(name))
            RuntimeExceptionPlus::DebugLog(u"SitemapWriter: could not remove the old " + name);
    }
}

QString SitemapWriter::GetSiteMapURL() const
{
    if (m_siteMapFile.isEmpty() || !QFileInfo::exists(m_siteMapFile))
        return {};
    return mURLs::ResolveRelativeURL(QFileInfo(m_siteMapFile).fileName(), m_currentURL);
}
