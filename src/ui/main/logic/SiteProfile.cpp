/*
 * Holds the current site and moves it from one state to the next. open() empties the profile, then
 * either reads an existing database or parses a list into a fresh folder and database; create()
 * makes only the folder, and the scan supplies the database name later through databaseCreated().
 * Saving closes the connection but keeps the SiteURLS object, so code that needs the database
 * again goes through connect(). Failures reach the user through tell(), and observers learn of
 * changes by the two signals.
 */
#include "SiteProfile.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "SiteFolders.h"
#include "core/GLOBALS.h"
#include "crawl/MessageReceiver.h"
#include "crawl/ScanEngine.h"
#include "crawl/SitemapParser.h"
#include "crawl/SiteURLS.h"
#include "crawl/UserNotifier.h"
#include "crawl/mURLs.h"
#include "filters/FilterSet.h"
#include "filters/FilterSql.h"
#include "platform/SpecialFolders.h"
#include "platform/SqliteDb.h"

namespace
{
// The option that holds the site's address: import() writes it and openDatabase() reads it back,
// so changing the text would leave existing databases without an address.
const QString kCurrentURL = QStringLiteral("CurrentURL");

QString twoParts(const QString &first, const QString &second)
{
    return first + QStringLiteral("\n\n") + second;
}
} // namespace

SiteProfile::SiteProfile(QObject *parent) : QObject(parent) { }

SiteProfile::~SiteProfile()
{
    // Unlike release() and reset(), this does not emit closing.
    save();
}

void SiteProfile::setCurrentURL(const QString &url)
{
    m_currentURL = url;
    Q_EMIT changed();
}

QString SiteProfile::databaseFile() const
{
    if (m_siteMapFolder.isEmpty() || m_dbName.isEmpty())
        return {};
    return QDir(m_siteMapFolder).filePath(m_dbName);
}

bool SiteProfile::isConnected() const
{
    // The object can outlive its connection after save(), so a non-null pointer alone is not
    // enough.
    return m_db && m_db->LinksDb && m_db->LinksDb->isOpen();
}

SiteURLS *SiteProfile::connect()
{
    const QString file = databaseFile();
    // Returns before the old object is touched, and without a message.
    if (file.isEmpty())
        return nullptr;
    // Replacing the object commits and closes the old connection.
    m_db = std::make_unique<SiteURLS>();
    // The notifier is set before NewDB so that it is in place while the file is being opened.
    // Pointers obtained earlier from MyLinksDB() or connect() are no longer valid here.
    m_db->setNotifier(m_notifier);
    m_db->NewDB(file);
    if (!isConnected() || m_db->LastErrorCode != 0) {
        tell(GLOBALS::kCantConnectToDB(), GLOBALS::kCantConnectToDBMsg(), false);
        return nullptr;
    }
    return m_db.get();
}

bool SiteProfile::isImport(const QString &file)
{
    const QString suffix = QFileInfo(file).suffix();
    return suffix.compare(u"xml", Qt::CaseInsensitive) == 0 || suffix.compare(u"txt", Qt::CaseInsensitive) == 0;
}

SiteProfile::Opened SiteProfile::open(const QString &file)
{
    // Comes first so that observers let go and the old site is saved before m_db is replaced.
    reset();
    const Opened opened = isImport(file) ? import(file) : openDatabase(file);
    if (opened == Opened::Failed)
        reset();
    Q_EMIT changed();
    return opened;
}

SiteProfile::Opened SiteProfile::openDatabase(const QString &file)
{
    // A file still empty holds no site yet: no address to find.
    if (QFileInfo(file).size() == 0) {
        // A missing file ends here too, because QFileInfo::size() is 0 for it.
        tell(GLOBALS::kCantFindURL(), GLOBALS::kCantFindURLmsg(), true);
        return Opened::NoAddress;
    }
    m_db = std::make_unique<SiteURLS>();
    m_db->setNotifier(m_notifier);
    m_db->NewDB(file);
    if (m_db->LastErrorCode != 0) {
        // The database said why.
        m_db.reset();
        return Opened::Failed;
    }
    m_currentURL = m_db->GetOption(kCurrentURL);
    // Folder and file name are set only further down. After this return the database stays open in
    // m_db, yet databaseFile() is empty because reset() cleared the folder.
    if (m_currentURL.isEmpty()) {
        tell(GLOBALS::kCantFindURL(), GLOBALS::kCantFindURLmsg(), true);
        return Opened::NoAddress;
    }
    const QFileInfo info(file);
    m_siteMapFolder = info.absolutePath();
    m_dbName = info.fileName();
    // When ReadFilters() yields nothing, the filters stay null as reset() left them.
    if (const auto rows = m_db->ReadFilters())
        m_filters = FilterSql::setFromRows(*rows);
    return Opened::Site;
}

SiteProfile::Opened SiteProfile::import(const QString &file)
{
    SitemapParser parser;
    parser.LoadFile(file);
    const QString domain = mURLs::GetBaseName(parser.FirstURL);
    // The reader says why when it knows (malformed, too large, compressed).
    if (parser.LastError != 0 && !parser.LastErrorMessage.isEmpty()) {
        tell(parser.LastErrorMessage, QString(), true);
        return Opened::Failed;
    }
    // A first URL without a host is treated as an unreadable file, since the folder and the
    // database are both named after that host.
    if (parser.LastError != 0 || domain.isEmpty()) {
        tell(QStringLiteral("Error opening sitemap.xml file."), QStringLiteral("Make sure it is a proper XML file."),
            true);
        return Opened::Failed;
    }
    QString folder;
    if (!makeFolder(domain, folder))
        return Opened::Failed;
    m_db = std::make_unique<SiteURLS>();
    m_db->setNotifier(m_notifier);
    m_db->NewDB(folderName(domain), folder);
    if (m_db->LastErrorCode != 0) {
        m_db.reset();
        return Opened::Failed;
    }
    // Takes the same name as NewDB above, so that databaseFile() leads to that file. A taken
    // folder may have become "example.com 1", but the database is still named after the plain
    // host.
    m_dbName = cDB::profileFileName(folderName(domain));
    m_siteMapFolder = folder;
    m_db->LoadSitemap(parser);
    m_currentURL = parser.FirstURL;
    m_db->AddOption(kCurrentURL, m_currentURL);
    m_db->SaveDB();
    return Opened::Imported;
}

bool SiteProfile::create(const QString &url)
{
    const QString domain = mURLs::GetBaseName(url);
    if (domain.isEmpty()) {
        tell(GLOBALS::kCantCreateNewSite(), GLOBALS::KCantCreateSiteMapExpln(), false);
        return false;
    }
    QString folder;
    if (!makeFolder(domain, folder))
        return false;
    // Set only once the folder exists, so a failed create() leaves the profile as it was.
    m_currentURL = url;
    m_siteMapFolder = folder;
    Q_EMIT changed();
    return true;
}

QString SiteProfile::folderName(const QString &domain)
{
    // A host in another script is named in its ASCII form on disk; the
    // window keeps the form the user typed.
    const QByteArray ace = QUrl::toAce(domain);
    // For example, "bücher.de" becomes "xn--bcher-kva.de". toAce() gives nothing for a host it
    // cannot convert; the raw text then goes on to the name check in SiteFolders.
    return ace.isEmpty() ? domain : QString::fromLatin1(ace);
}

bool SiteProfile::makeFolder(const QString &domain, QString &folder)
{
    const QString sites = sitesFolder();
    if (sites.isEmpty()) {
        tell(GLOBALS::kCantCreateSitesFolder(), GLOBALS::kCantCreateSitemapFoldExpln(), false);
        return false;
    }
    const SiteFolders::Made made = SiteFolders::createSiteFolder(sites, folderName(domain));
    if (made.folder.isEmpty()) {
        // A refused name is shown with its own reason, while a disk failure gets the general text.
        if (made.refused)
            tell(GLOBALS::kCantCreateNewSite(), made.error, true);
        else
            tell(GLOBALS::kCantCreateSitesFolder(), GLOBALS::kCantCreateSitesFolderMsg(), true);
        return false;
    }
    folder = made.folder;
    return true;
}

void SiteProfile::databaseCreated(const QString &file)
{
    m_dbName = QFileInfo(file).fileName();
    Q_EMIT changed();
}

void SiteProfile::release()
{
    // The order matters: observers drop what they read from the database, then it is saved, and
    // only then is the object destroyed.
    Q_EMIT closing();
    save();
    m_db.reset();
}

void SiteProfile::reset()
{
    Q_EMIT closing();
    save();
    m_currentURL.clear();
    // Clearing the folder is enough to make databaseFile() empty, although m_dbName keeps its
    // value.
    m_siteMapFolder.clear();
    m_siteMapFile.clear();
    m_filters.reset();
    Q_EMIT changed();
}

void SiteProfile::save()
{
    if (!m_db)
        return;
    // SaveDB() is called only while DatabaseExists() holds; otherwise the connection is just
    // closed.
    if (m_db->DatabaseExists())
        m_db->SaveDB();
    else
        m_db->CloseDB();
}

void SiteProfile::tell(const QString &title, const QString &explanation, bool withBeep)
{
    UserNotifier *notifier = m_notifier ? m_notifier : UserNotifier::fallback();
    if (withBeep)
        notifier->beep();
    notifier->showMessage(explanation.isEmpty() ? title : twoParts(title, explanation));
}

QList<cURLErrorData> SiteProfile::rejectedURLs() const
{
    QList<cURLErrorData> rejected;
    if (!isConnected())
        return rejected;
    // Rows with checked = -1 are listed whatever their result code. With checked = 2, a 404 is
    // listed, while a 301 and a code of 0 are not.
    Sqlite::Statement query = m_db->LinksDb->prepare(
        QStringLiteral("SELECT link, referringURL, resultcode, checked FROM linksinfo WHERE checked = -1 OR "
                       "(checked = 2 AND resultcode <> 0 AND (resultcode < 200 OR resultcode > 399)) ORDER BY _rowid"));
    while (query.isValid() && query.step()) {
        cURLErrorData error;
        error.URl = query.text(0);
        // Stored links keep an apostrophe as a backslash; this restores it.
        error.URl.replace(u'\\', u'\'');
        error.ReferringURl = query.text(1);
        // Column 3 is checked: for an excluded page the stored result code is passed over, so the
        // message names the filter.
        error.Code = query.integer(3) == -1 ? ResultCodes::kExcludedByFilter : query.integer(2);
        error.Message = ScanEngine::reasonText(error.Code);
        rejected.append(error);
    }
    return rejected;
}

QString SiteProfile::sitesFolder()
{
    QString documents = SpecialFolders::documents();
    if (documents.isEmpty() || !QDir().mkpath(documents))
        documents = QDir::homePath();
    const QString folder = QDir(documents).filePath(GLOBALS::kSiteMapsFolderName());
    QDir().mkpath(folder);
    // The outcome of mkpath is judged here: a plain file that has the folder's name also gives an
    // empty result.
    return QFileInfo(folder).isDir() ? QFileInfo(folder).absoluteFilePath() : QString();
}
