#pragma once

// The presets: an ordered list of named filter sets, kept in the settings
// under "All_Presets" as a "presets" element.

#include <memory>

#include <QList>

#include "FilterSet.h"
#include "core/TransportableItem.h"

class GroupFilterSets final : public TransportableItem
{
public:
    // The list itself becomes the presets.
    explicit GroupFilterSets(QList<FilterSetPtr> sets);
    // Reads a "presets" element: every child node is one set. A null node
    // gives no presets; one broken set or filter raises for the whole.
    explicit GroupFilterSets(const QDomNode &node);

    void Add(FilterSetPtr set);
    qint64 Count() const { return MySets.size(); }
    FilterSetPtr Item(qint64 position) const;
    void Remove(qint64 position);
    void RemoveAll();

    QDomElement AsXMLElement() const override;
    qint64 Type() const override { return 0; }

    QList<FilterSetPtr> MySets;
};

using GroupFilterSetsPtr = std::shared_ptr<GroupFilterSets>;
