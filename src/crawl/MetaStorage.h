#pragma once

// The page attributes that the user asked to remember before a rescan, kept
// by page URL (without regard to case) and handed out once each.

#include <optional>

#include <QHash>
#include <QString>

#include "SitemapURLItem.h"

class MetaStorage final
{
public:
    // Stores the item under the URL, replacing one stored earlier.
    void AddUrl(const QString &url, const SitemapURLItem &item);
    // The item stored under the URL, removed from the store; nothing when
    // there is none.
    std::optional<SitemapURLItem> GetURLItem(const QString &url);
    qsizetype count() const { return m_urls.size(); }

private:
    QHash<QString, SitemapURLItem> m_urls;
};
