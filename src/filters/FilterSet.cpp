/*
 * Keeps an ordered list of shared filters under one name and turns it into XML and back. Reading
 * and writing both go child by child in list order, with LinkFilter handling each filter's own
 * content. Positions count from zero.
 */
#include "FilterSet.h"

#include "core/TransportManager.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"

FilterSet::FilterSet(const FilterSet &source) : TransportableItem(), FilterName(source.FilterName)
{
    pFilters.reserve(source.pFilters.size());
    // A null entry in the source becomes a blank filter here, because LinkFilter's pointer
    // constructor accepts null and leaves its fields at their defaults.
    for (const LinkFilterPtr &filter : source.pFilters)
        pFilters.append(std::make_shared<LinkFilter>(filter.get()));
}

FilterSet::FilterSet(const QDomNode &node)
{
    try {
        if (node.isNull())
            return;
        FilterName = node.toElement().attribute(QStringLiteral("name"));
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            pFilters.append(std::make_shared<LinkFilter>(child));
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("FilterSet.Constructor(XML)"));
    }
}

void FilterSet::AddFilter(LinkFilterPtr filter)
{
    pFilters.append(std::move(filter));
}

void FilterSet::EditFilter(qint64 position, LinkFilterPtr filter)
{
    if (position >= 0 && position < pFilters.size())
        pFilters[position] = std::move(filter);
}

LinkFilterPtr FilterSet::Item(qint64 position) const
{
    if (position < 0 || position >= pFilters.size())
        return nullptr;
    // The caller gets the stored filter itself, so changes made through the pointer show in this
    // set.
    return pFilters.at(position);
}

void FilterSet::RemoveAllFilters()
{
    pFilters.clear();
}

void FilterSet::RemoveFilter(qint64 position)
{
    if (position >= 0 && position < pFilters.size())
        pFilters.removeAt(position);
}

QDomElement FilterSet::AsXMLElement() const
{
    QDomElement element = TransportManager::NewXMLElement(QStringLiteral("filterset"));
    element.setAttribute(QStringLiteral("name"), FilterName);
    for (const LinkFilterPtr &filter : pFilters) {
        if (filter)
            element.appendChild(filter->AsXMLElement());
    }
    return element;
}
