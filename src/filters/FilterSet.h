#pragma once

// A named, ordered list of link filters: the filters of the open site, or one
// preset. The list holds the filters themselves (shared); the copy
// constructor makes a set that shares no filter with its source.

#include <memory>

#include <QList>
#include <QMetaType>
#include <QString>

#include "LinkFilter.h"
#include "core/TransportableItem.h"

using LinkFilterPtr = std::shared_ptr<LinkFilter>;

class FilterSet final : public TransportableItem
{
public:
    FilterSet() = default;
    // A deep copy: every filter copied.
    explicit FilterSet(const FilterSet &source);
    // Reads a "filterset" element: every child node is one filter. A null
    // node gives an empty set; a broken filter raises.
    explicit FilterSet(const QDomNode &node);
    FilterSet &operator=(const FilterSet &) = delete;

    void AddFilter(LinkFilterPtr filter);
    qint64 Count() const { return pFilters.size(); }
    // Out-of-range positions change nothing / answer null.
    void EditFilter(qint64 position, LinkFilterPtr filter);
    LinkFilterPtr Item(qint64 position) const;
    void RemoveAllFilters();
    void RemoveFilter(qint64 position);

    QDomElement AsXMLElement() const override;
    qint64 Type() const override { return 0; }

    QString FilterName;
    QList<LinkFilterPtr> pFilters;
};

using FilterSetPtr = std::shared_ptr<FilterSet>;

// Filters and sets travel as message values and row tags.
Q_DECLARE_METATYPE(LinkFilterPtr)
Q_DECLARE_METATYPE(FilterSetPtr)
