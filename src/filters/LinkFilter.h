#pragma once

// One rule on one column of a site's link table: which links it picks (the
// column, a condition code and the typed value) and what it does with them
// (keep them out of the sitemap, or set their priority, change frequency or
// date). The record keeps the two SQL texts of its stored form, `SQLExtension`
// and `ActionSQL`, because site files and presets carry them; they are never
// run. Statements are built from the codes through FilterSql, with every value
// bound.

#include <QDomElement>
#include <QString>

#include "core/TransportableItem.h"

class LinkFilter final : public TransportableItem
{
public:
    LinkFilter() = default;
    // A copy; a null source gives an empty record.
    explicit LinkFilter(const LinkFilter *source);
    // Reads a "filter" element by the position of its six children; the
    // condition is rebuilt from them, whatever the sixth child says. A null
    // node gives an empty record; fewer than six children raise.
    explicit LinkFilter(const QDomNode &node);

    void AddFilter(qint64 actionID, qint64 filterID, const QString &filterString, const QString &columnName,
        const QString &actionString);

    QString GetActionString() const;
    QString GetConditionString() const;

    QDomElement AsXMLElement() const override;
    qint64 Type() const override { return 0; }

    QString ActionSQL;
    QString ColumnName;
    QString FilterString;
    qint64 pFilterID = 0;
    QString SQLExtension;
    qint64 TypeID = 0;

    // " <column><condition with the value as an SQL literal>", as stored.
    static QString conditionText(qint64 filterID, const QString &filterString, const QString &columnName);
    // The value of an assignment "column = 'value'": the text between its
    // first pair of single quotes, empty when there is none.
    static QString assignedValue(const QString &actionSQL);
};
