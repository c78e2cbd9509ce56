#pragma once

// What one scan shares between the main window, the fetch sockets and the
// crawl worker, and the two crawl lists with built-in defaults.
//
// The tag table is a constant built into the program, so nothing at start-up
// (a failed settings load among others) can leave it empty. STOPThreads is
// atomic: the worker reads it while the main thread writes it.

#include <atomic>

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
// The crawl worker of the scan in progress, or null. Main thread only; the
// main window sets it when it starts a worker and clears it afterwards.
inline CollectThreadBase *CollectThread = nullptr;
// Tells the crawl worker to finish.
inline std::atomic<bool> STOPThreads {false};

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
} // namespace GLOBALS
