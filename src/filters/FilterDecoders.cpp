/*
 * Gives TransportManager one factory for each of three element names. Each factory passes its node
 * to the matching class's constructor, which does the reading and raises on bad content.
 */
#include "FilterDecoders.h"

#include "GroupFilterSets.h"
#include "core/TransportManager.h"

namespace FilterDecoders
{
void registerAll()
{
    TransportManager::RegisterDecoder(
        QStringLiteral("filter"), [](const QDomNode &node) { return std::make_shared<LinkFilter>(node); });
    TransportManager::RegisterDecoder(
        QStringLiteral("filterset"), [](const QDomNode &node) { return std::make_shared<FilterSet>(node); });
    TransportManager::RegisterDecoder(
        QStringLiteral("presets"), [](const QDomNode &node) { return std::make_shared<GroupFilterSets>(node); });
}
} // namespace FilterDecoders
