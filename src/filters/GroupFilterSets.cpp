/*
 * Holds the presets as shared FilterSet pointers and nests their XML: this class handles the outer
 * element, FilterSet each set, and LinkFilter each filter. An error in an inner constructor
 * therefore passes up through this one.
 */
#include "GroupFilterSets.h"

#include "core/TransportManager.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"

// Only the list is moved in; the sets stay shared with anyone else holding their pointers.
GroupFilterSets::GroupFilterSets(QList<FilterSetPtr> sets) : MySets(std::move(sets)) { }

GroupFilterSets::GroupFilterSets(const QDomNode &node)
{
    try {
        if (node.isNull())
            return;
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            MySets.append(std::make_shared<FilterSet>(child));
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("GroupFilterSets.Constructor(XML)"));
    }
}

void GroupFilterSets::Add(FilterSetPtr set)
{
    MySets.append(std::move(set));
}

FilterSetPtr GroupFilterSets::Item(qint64 position) const
{
    if (position < 0 || position >= MySets.size())
        return nullptr;
    return MySets.at(position);
}

void GroupFilterSets::Remove(qint64 position)
{
    if (position >= 0 && position < MySets.size())
        MySets.removeAt(position);
}

void GroupFilterSets::RemoveAll()
{
    MySets.clear();
}

QDomElement GroupFilterSets::AsXMLElement() const
{
    QDomElement element = TransportManager::NewXMLElement(QStringLiteral("presets"));
    for (const FilterSetPtr &set : MySets) {
        // Null entries are skipped, so positions after a reload can be lower than before.
        if (set)
            element.appendChild(set->AsXMLElement());
    }
    return element;
}
