#pragma once

// How the lookup popups match rows: by text (a number given as a whole text
// also matches a row whose leading number equals it), by tag in its text
// form, by tag as a 64-bit integer and by tag value. Texts compare without
// regard to case.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace PopupLookup
{
// True when the whole text, blanks around it aside, is one number.
bool readsAsNumber(const QString &text);
bool textMatches(const QString &rowText, const QString &text);
QString tagText(const QVariant &tag);
// A text tag gives the number it begins with; 0 for none.
qint64 tagInt64(const QVariant &tag);
// Texts compare without regard to case, numbers by value, others as QVariant does.
bool tagsEqual(const QVariant &a, const QVariant &b);

// The first row whose text equals `text` without regard to case, or -1.
qsizetype indexOf(const QStringList &rows, const QString &text);
} // namespace PopupLookup
