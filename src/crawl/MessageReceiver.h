#pragma once

// How the crawler reports to its owner: named messages with one value, and one
// report for every URL that was rejected or failed. The owner (the scan engine
// during a scan) compares names without regard to case.

#include <QString>
#include <QVariant>

class MessageReceiver
{
public:
    virtual ~MessageReceiver() = default;
    virtual QVariant ReceiveMessage(const QString &name, const QVariant &value) = 0;
    virtual void SendErrorURL(const QString &url, const QString &referrer, qint64 code, const QString &message) = 0;
    // Several reports of a name whose value only counts ("URLAdded",
    // "URLChecked"), as the crawl worker batches them.
    virtual void ReceiveCount(const QString &name, qint64 count)
    {
        for (qint64 i = 0; i < count; ++i)
            ReceiveMessage(name, QVariant());
    }
};

// The names of the crawler's messages.
namespace CrawlMessages
{
inline const QString kDBCreated = QStringLiteral("DBCreated");
inline const QString kUniqueURLAdded = QStringLiteral("UniqueURLAdded");
inline const QString kURLChecked = QStringLiteral("URLChecked");
inline const QString kURLAdded = QStringLiteral("URLAdded");
inline const QString kUniqueURLChecked = QStringLiteral("UniqueURLChecked");
inline const QString kUniqueErrorURLChecked = QStringLiteral("UniqueErrorURLChecked");
inline const QString kKillThread = QStringLiteral("KillThread");
inline const QString kGotRobots = QStringLiteral("GotRobots");
// A new link kept only in the database while the queue of URLs to fetch is
// full; counted like UniqueURLAdded, the value is empty.
inline const QString kUniqueURLHeld = QStringLiteral("UniqueURLHeld");
// A held link, sent for the queue once it ran empty; newest first.
inline const QString kHeldURL = QStringLiteral("HeldURL");
// Ends one sending of held links (which may have sent none).
inline const QString kHeldURLsSent = QStringLiteral("HeldURLsSent");
} // namespace CrawlMessages

// Local result codes stored in linksinfo.resultcode besides HTTP statuses.
namespace ResultCodes
{
constexpr qint64 kTimedOut = -2;
constexpr qint64 kProtocolError = -3;
constexpr qint64 kRobotsDisallowed = -4;
constexpr qint64 kInvalidURL = -5;
constexpr qint64 kMetaRefresh = 303;
constexpr qint64 kExcludedByFilter = 10002;
constexpr qint64 kURLTooLong = 10004;
} // namespace ResultCodes
