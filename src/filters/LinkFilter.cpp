/*
 * Holds one filter's action and condition, and produces both its display texts and its XML.
 * AddFilter is where the fields are set together and the condition text is rebuilt from the codes;
 * the XML constructor goes through it, while the copying constructor takes the fields as they are.
 * Reading relies on the order of the child elements, not on their names, so AsXMLElement and the
 * XML constructor must change together.
 */
#include "LinkFilter.h"

#include "core/TransportManager.h"
#include "core/kCommonStrings.h"
#include "platform/RuntimeException.h"
#include "platform/RuntimeExceptionPlus.h"
#include "platform/TextCompare.h"

namespace
{
constexpr int kFilterChildren = 6;

QString sqlLiteral(const QString &text)
{
    QString doubled = text;
    // Doubling keeps a quote inside the literal: O'Neil becomes 'O''Neil'.
    doubled.replace(u'\'', QStringLiteral("''"));
    return u'\'' + doubled + u'\'';
}

QString conditionDisplay(qint64 filterID)
{
    switch (filterID) {
    case 1:
        return QStringLiteral("is: ");
    case 2:
        return QStringLiteral("is not: ");
    case 3:
        return QStringLiteral("contains: ");
    case 4:
        return QStringLiteral("does not contain: ");
    case 5:
        return QStringLiteral("begins with: ");
    case 6:
        return QStringLiteral("ends with: ");
    default:
        // An unknown code adds no words, so the display runs straight from the column to the
        // value.
        return {};
    }
}

QString columnDisplay(const QString &columnName)
{
    if (TextCompare::equals(columnName, u"link"))
        return QStringLiteral("Full URL ");
    if (TextCompare::equals(columnName, u"filename"))
        return QStringLiteral("Filename ");
    if (TextCompare::equals(columnName, u"parentdir"))
        return QStringLiteral("Parent Folder ");
    return {};
}

// A number at the start of the text, its fraction cut toward zero; 0 when the
// text does not begin with one.
qint64 leadingNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed.at(end) == u'-' || trimmed.at(end) == u'+'))
        ++end;
    while (end < trimmed.size() && (trimmed.at(end).isDigit() || trimmed.at(end) == u'.'))
        ++end;
    bool ok = false;
    const double value = trimmed.left(end).toDouble(&ok);
    if (!ok || value != value)
        return 0;
    // The limits lie just inside the qint64 range, because casting a double outside that range is
    // undefined. Ordinary input such as "2.7abc" is read as 2.7 and cut to 2.
    if (value >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

QDomElement textChild(const QString &name, const QString &text)
{
    QDomElement child = TransportManager::NewXMLElement(name);
    child.appendChild(TransportManager::NewXMLText(text));
    return child;
}
} // namespace

LinkFilter::LinkFilter(const LinkFilter *source)
{
    // A null source leaves a blank filter instead of failing.
    if (!source)
        return;
    ActionSQL = source->ActionSQL;
    ColumnName = source->ColumnName;
    FilterString = source->FilterString;
    pFilterID = source->pFilterID;
    SQLExtension = source->SQLExtension;
    TypeID = source->TypeID;
}

LinkFilter::LinkFilter(const QDomNode &node)
{
    try {
        if (node.isNull())
            return;
        const QDomNodeList children = node.childNodes();
        // The count is checked before any child is read, so positions 0 to 4 below exist. Extra
        // children are ignored.
        if (children.count() < kFilterChildren)
            throw OutOfBoundsException(QStringLiteral("A filter needs %1 values; this one has %2.")
                                           .arg(kFilterChildren)
                                           .arg(children.count()));
        const auto text = [&](int position) { return TransportManager::FirstChildText(children.at(position)); };
        const qint64 actionID = leadingNumber(text(0));
        const qint64 filterID = leadingNumber(text(1));
        // The stored condition (position 6) is read past: only conditions
        // built here reach anything.
        AddFilter(actionID, filterID, text(2), text(3), text(4));
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("LinkFilter.Constructor(XML)"));
    }
}

void LinkFilter::AddFilter(qint64 actionID, qint64 filterID, const QString &filterString, const QString &columnName,
    const QString &actionString)
{
    ColumnName = columnName;
    TypeID = actionID;
    ActionSQL = actionString;
    pFilterID = filterID;
    FilterString = filterString;
    // SQLExtension is derived from the three condition fields; code that sets one of them directly
    // leaves the old text behind.
    SQLExtension = conditionText(filterID, filterString, columnName);
}

QString LinkFilter::conditionText(qint64 filterID, const QString &filterString, const QString &columnName)
{
    // The text starts with a space. Code 5 with value Old on filename gives " filename LIKE
    // 'Old%'"; the wildcard is added before quoting so that it lands inside the literal.
    const QString head = u' ' + columnName;
    switch (filterID) {
    case 1:
        return head + QStringLiteral(" = ") + sqlLiteral(filterString);
    case 2:
        return head + QStringLiteral(" != ") + sqlLiteral(filterString);
    case 3:
        return head + QStringLiteral(" LIKE ") + sqlLiteral(u'%' + filterString + u'%');
    case 4:
        return head + QStringLiteral(" NOT LIKE ") + sqlLiteral(u'%' + filterString + u'%');
    case 5:
        return head + QStringLiteral(" LIKE ") + sqlLiteral(filterString + u'%');
    case 6:
        return head + QStringLiteral(" LIKE ") + sqlLiteral(u'%' + filterString);
    default:
        return head;
    }
}

QString LinkFilter::assignedValue(const QString &actionSQL)
{
    const qsizetype open = actionSQL.indexOf(u'\'');
    if (open < 0)
        return {};
    const qsizetype close = actionSQL.indexOf(u'\'', open + 1);
    if (close < 0)
        return {};
    // In "priority = '0.5'" the quotes are at 11 and 15, so three characters from 12 are taken:
    // 0.5. A missing closing quote gives empty text, not the remainder.
    return actionSQL.mid(open + 1, close - open - 1);
}

QString LinkFilter::GetActionString() const
{
    // The exclusion's stored assignment sets an internal mark, so a fixed caption is shown in its
    // place.
    if (TypeID == 1)
        return kCommonStrings::kDoNotAdd();
    QString assignment = ActionSQL;
    const qsizetype at = assignment.indexOf(QStringLiteral(" ="));
    // Only the first match is replaced, so the value stays untouched: "priority = '0.5'" is shown
    // as "Set priority To: '0.5'".
    if (at >= 0)
        assignment.replace(at, 2, QStringLiteral(" To:"));
    return QStringLiteral("Set ") + assignment;
}

QString LinkFilter::GetConditionString() const
{
    // Column and condition texts bring their own trailing spaces, giving for example "Filename
    // contains: old".
    return columnDisplay(ColumnName) + conditionDisplay(pFilterID) + FilterString;
}

QDomElement LinkFilter::AsXMLElement() const
{
    QDomElement element = TransportManager::NewXMLElement(QStringLiteral("filter"));
    // The first five children must stay in this order, as the XML constructor reads them by
    // position.
    element.appendChild(textChild(QStringLiteral("actionID"), QString::number(TypeID)));
    element.appendChild(textChild(QStringLiteral("filterID"), QString::number(pFilterID)));
    element.appendChild(textChild(QStringLiteral("filterString"), FilterString));
    element.appendChild(textChild(QStringLiteral("columnName"), ColumnName));
    element.appendChild(textChild(QStringLiteral("actionString"), ActionSQL));
    // This sixth child is not used on reading, but without it the element would have five children
    // and fail the constructor's count check.
    element.appendChild(textChild(QStringLiteral("SQLExtension"), SQLExtension));
    return element;
}
