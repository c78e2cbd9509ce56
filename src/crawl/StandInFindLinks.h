#pragma once

// Temporary: the page link walk until the parser library lands. Deleted on merge.

#include <QList>
#include <QString>

#include "CrawlSettings.h"

namespace StandInFindLinks
{
struct FoundLink {
    QString url;
    qint64 position = 0;
};

struct PageLinks {
    QList<FoundLink> links;
    // The last link is a meta refresh target; the walk stopped there.
    bool metaRefresh = false;
};

PageLinks extract(const QString &content, const QString &pageAddress, const TagTable &tags);
} // namespace StandInFindLinks
