/*
 * Returns English texts as strings of their own and puts a value in place of a text's "^0" mark.
 */
#include "LocalizedText.h"

namespace LocalizedText
{
QString lookup(const char *key, QStringView english, const QString &language)
{
    Q_UNUSED(key);
    Q_UNUSED(language);
    return english.toString();
}

QString fill(const QString &text, const QString &value)
{
    const qsizetype at = text.indexOf(QStringLiteral("^0"));
    if (at < 0)
        return text;
    // Skips both characters of the mark.
    return text.left(at) + value + text.mid(at + 2);
}
} // namespace LocalizedText
