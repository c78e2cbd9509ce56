/*
 * Decides whether a popup row answers to a searched text or tag. Text searches try a numeric match
 * first and then compare whole texts, while tags are turned into text or an integer, or compared
 * as values.
 */
#include "PopupLookup.h"

#include <QLocale>

#include "core/NumberText.h"
#include "platform/TextCompare.h"

namespace PopupLookup
{
namespace
{
bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString;
}
} // namespace

bool readsAsNumber(const QString &text)
{
    bool ok = false;
    QLocale::c().toDouble(text.trimmed(), &ok);
    return ok;
}

bool textMatches(const QString &rowText, const QString &text)
{
    // Only the searched text must be a number as a whole; for the row its leading number is
    // enough.
    if (readsAsNumber(text) && NumberText::leadingDouble(rowText) == NumberText::leadingDouble(text))
        return true;
    return TextCompare::equals(rowText, text);
}

QString tagText(const QVariant &tag)
{
    return tag.isValid() ? tag.toString() : QString();
}

qint64 tagInt64(const QVariant &tag)
{
    if (!tag.isValid())
        return 0;
    // QVariant's own conversion gives 0 for a text such as "12 pt", so text tags are parsed
    // separately.
    if (isText(tag))
        return NumberText::leadingInteger(tag.toString());
    return tag.toLongLong();
}

bool tagsEqual(const QVariant &a, const QVariant &b)
{
    if (isText(a) && isText(b))
        return TextCompare::equals(a.toString(), b.toString());
    return a == b;
}

qsizetype indexOf(const QStringList &rows, const QString &text)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (TextCompare::equals(rows.at(i), text))
            return i;
    }
    return -1;
}
} // namespace PopupLookup
