#pragma once

// What one scan shares between the main window, the fetch sockets and the
// crawl worker, and the two crawl lists with built-in defaults.
//
// The tag table is a constant built into the program, so nothing at start-up
// (a failed settings load among others) can leave it empty. There is no
// global stop flag: each crawl worker has its own (CollectURLs::requestStop),
// so stopping one scan can never stop another.

#include <QHash>
#include <QString>
#include <QStringList>

// What GLOBALS needs to know of the crawl worker; the crawler's CollectURLs
// implements it.
class CollectThreadBase
{
public:
    virtual ~CollectThreadBase();
    // True while the worker's run loop works through its queue.
    virtual bool IsScanning() const = 0;
};

namespace GLOBALS
{
// The crawl worker of the scan in progress, or null. Main thread only. The
// code that starts a scan's worker stores it here and clears it when the
// scan's results are listed; until the scan control does so it stays null
// and IsScanning() answers false.
inline CollectThreadBase *CollectThread = nullptr;

// Tag name (folded to lower case) to the pattern that finds the link inside
// such a tag: a, frame, iframe, area, meta and link.
const QHash<QString, QString> &TagsToScan();
// The pattern of a tag name (any letter case), or empty for a tag not scanned.
QString HasTag(const QString &tagName);

// The 14 built-in file extensions and 9 built-in query variables.
const QStringList &BuiltInIncludeList();
const QStringList &BuiltInVarStripList();
// Appends the "Include_List" setting, or the built-in list when it is missing
// or empty, to `list`.
void GetIncludeExtensions(QStringList &list);
// The "Var_Strip_List" setting, or the built-in list when missing or empty.
QStringList GetVarsToStrip();

// True when a crawl worker is held and scanning.
bool IsScanning();

inline qint64 BoolToInt(bool value)
{
    return value ? 1 : 0;
}
inline bool IntToBool(qint64 value)
{
    return value > 0;
}

// Message texts.
QString kCantConnectToDB(const QString &language = {});
QString kCantConnectToDBMsg(const QString &language = {});
QString kCantCreateNewSite(const QString &language = {});
QString KCantCreateSiteMapExpln(const QString &language = {});
QString kCantCreateSitemapFoldExpln(const QString &language = {});
QString kCantCreateSitesFolder(const QString &language = {});
QString kCantCreateSitesFolderMsg(const QString &language = {});
QString kCantFindURL(const QString &language = {});
QString kCantFindURLmsg(const QString &language = {});
QString kEnterFilterName(const QString &language = {});
QString kEnterFilterNameDesc(const QString &language = {});
QString kHelpAddFilter(const QString &language = {});
QString kHelpAddUrl(const QString &language = {});
QString kHelpEditURL(const QString &language = {});
QString kLinksFound(const QString &language = {});
QString kNeedAccountTitle(const QString &language = {});
QString kOpenSitePrompt(const QString &language = {});
QString kProfile(const QString &language = {});
QString kRealNeedAccount(const QString &language = {});
QString kRealNeedAccountMsg(const QString &language = {});
QString kRequestTimeOut(const QString &language = {});
QString kServerError(const QString &language = {});
QString kServerErrorMsg(const QString &language = {});
QString kSetFrequency(const QString &language = {});
QString kSetModified(const QString &language = {});
QString kSetPriority(const QString &language = {});
QString kSiteMapsFolderName(const QString &language = {});
QString kSiteMapWorking(const QString &language = {});
QString kSiteMapWorkingMsg(const QString &language = {});
QString kUnableToCreateMap(const QString &language = {});
QString kUnableToCreateMapMsg(const QString &language = {});
} // namespace GLOBALS
