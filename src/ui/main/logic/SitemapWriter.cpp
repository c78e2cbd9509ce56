#include "SitemapWriter.h"

#include <cerrno>
#include <cstdio>
#include <memory>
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

    void append(const QByteArray &bytes)
    {
        m_buffer.append(bytes);
        m_size += bytes.size();
        if (m_buffer.size() >= kWriteChunk)
            flush();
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
        m_buffer = QByteArray();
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
        if (m_ok && !m_buffer.isEmpty() && m_file.write(m_buffer) != m_buffer.size())
            fail(m_file.errorString());
        m_buffer.resize(0);
    }

    void fail(const QString &error)
    {
        m_ok = false;
        m_error = error;
    }

    QString m_finalPath;
    QTemporaryFile m_file;
    QByteArray m_buffer;
    qint64 m_size = 0;
    bool m_ok = false;
    QString m_error;
};

// The lines of one page, each preceded by its LF. False when the page is left
// out (nothing is appended then): its link is empty, or too long or too short
// for a loc once encoded; the latter are counted in result.
bool appendPage(QByteArray &out, const Sqlite::Statement &row, SitemapWriter::Result &result)
{
    QString link = row.text(1);
    if (link.isEmpty())
        return false;
    // The stored form of a crawled link keeps an apostrophe as a backslash.
    link.replace(u'\\', u'\'');
    const QString loc = SitemapValues::EncodeURL(link);
    if (loc.size() > SitemapValues::kMaxURLLength || loc.size() < SitemapValues::kMinURLLength) {
        ++result.urlsLeftOut;
        return false;
    }
    out.append("\n\t<url>\n\t\t<loc>");
    appendEscaped(out, loc);
    out.append("</loc>");

    const auto appendElement = [&out](const char *open, const QString &value, const char *close) {
        out.append(open);
        appendEscaped(out, value);
        out.append(close);
    };
    // A date or frequency of one byte is the placeholder "0": no element.
    const QByteArray modified = row.blob(2);
    if (modified.size() > 1) {
        if (const auto value = SitemapValues::CanonicalLastmod(QString::fromUtf8(modified)))
            appendElement("\n\t\t<lastmod>", *value, "</lastmod>");
        else
            ++result.valuesLeftOut;
    }
    const QByteArray frequency = row.blob(3);
    if (frequency.size() > 1) {
        if (const auto value = SitemapValues::CanonicalChangeFrequency(QString::fromUtf8(frequency)))
            appendElement("\n\t\t<changefreq>", *value, "</changefreq>");
        else
            ++result.valuesLeftOut;
    }
    // Not set ("0", empty, an imported "-1") gives no element; the lowest
    // priority is stored as "0.0" and written.
    const QString priority = QString::fromUtf8(row.blob(4)).trimmed();
    const double number = leadingNumber(priority);
    if (number > 0 || (number == 0 && priority.contains(u'.'))) {
        if (const auto value = SitemapValues::CanonicalPriority(priority))
            appendElement("\n\t\t<priority>", *value, "</priority>");
        else
            ++result.valuesLeftOut;
    }
    out.append("\n\t</url>");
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
    QByteArray page;
    page.reserve(4096);

    const auto finishCurrent = [&]() {
        current->append(tail);
        result.bytes += current->size();
        const bool ok = current->finish();
        current = nullptr;
        return ok;
    };

    while (rows.step()) {
        page.resize(0);
        if (!appendPage(page, rows, result))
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
        current->append(page);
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
