/*
 * Keeps items under a folded URL, so storing and taking must fold alike; taking erases the entry,
 * and a repeat finds nothing.
 */
#include "MetaStorage.h"

#include "platform/TextCompare.h"

void MetaStorage::AddUrl(const QString &url, const SitemapURLItem &item)
{
    m_urls.insert(TextCompare::foldKey(url), item);
}

std::optional<SitemapURLItem> MetaStorage::GetURLItem(const QString &url)
{
    const auto it = m_urls.find(TextCompare::foldKey(url));
    if (it == m_urls.end())
        return std::nullopt;
    SitemapURLItem item = *it;
    m_urls.erase(it);
    return item;
}
