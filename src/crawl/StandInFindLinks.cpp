/*
 * Walks the tags of a page's text and collects the links of those tags that the caller's table
 * names, resolved to addresses. It first flattens line breaks and looks up the base address, then
 * goes from "<" to ">" and matches known tags against their expressions. A meta refresh with a
 * link ends the walk.
 */
#include "StandInFindLinks.h"

#include <QHash>
#include <QRegularExpression>

#include "StandInURLs.h"

namespace StandInFindLinks
{
PageLinks extract(const QString &content, const QString &pageAddress, const TagTable &tags)
{
    PageLinks result;
    if (content.isEmpty())
        return result;
    // Keyed by lower-case name because the walk lowers the names it finds. An expression must
    // capture the link in its group 2.
    QHash<QString, QRegularExpression> expressions;
    for (const auto &tag : tags)
        expressions.insert(tag.first.toLower(),
            QRegularExpression(tag.second,
                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption));
    // A blank ends a tag's name in the walk, so line breaks have to become blanks first. Reported
    // positions count in this text, where "\r\n" is one character.
    QString text = content;
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QString base;
    static const QRegularExpression baseTag(
        QStringLiteral(R"re(<base [^>]*href\s*=\s*["']?([^"' >]+))re"), QRegularExpression::CaseInsensitiveOption);
    // Sought before the walk, so it also holds for links ahead of the base tag. An href of "/"
    // leaves the page address in use.
    const auto baseMatch = baseTag.match(text);
    if (baseMatch.hasMatch() && baseMatch.captured(1) != QLatin1String("/"))
        base = baseMatch.captured(1);
    static const QRegularExpression refresh(
        QStringLiteral(R"re(http-equiv\s*=\s*["']?refresh)re"), QRegularExpression::CaseInsensitiveOption);
    qsizetype pos = 0;
    while (true) {
        const qsizetype lt = text.indexOf(QLatin1Char('<'), pos);
        if (lt < 0)
            break;
        const qsizetype gt = text.indexOf(QLatin1Char('>'), lt);
        if (gt < 0)
            break;
        // Moved on before the tests, so that a continue below goes on to the next tag.
        pos = gt;
        const qsizetype blank = text.indexOf(QLatin1Char(' '), lt);
        if (blank < 0 || blank > gt)
            continue;
        const QString name = text.mid(lt + 1, blank - lt - 1).toLower();
        const auto expression = expressions.constFind(name);
        if (expression == expressions.constEnd())
            continue;
        const QString tagText = text.mid(lt + 1, gt - lt);
        const auto match = expression->match(tagText);
        if (!match.hasMatch())
            continue;
        QString link = match.captured(2);
        if (link.isEmpty() || link.startsWith(QLatin1Char('$')))
            continue;
        link.replace(QLatin1String("&amp;"), QLatin1String("&"));
        // "a.html class=x" is cut to "a.html"; a link with a "?" stays whole.
        if (!link.contains(QLatin1Char('?')) && link.contains(QLatin1Char('=')) && link.contains(QLatin1Char(' ')))
            link.truncate(link.indexOf(QLatin1Char(' ')));
        if (link.startsWith(QLatin1Char('#')))
            continue;
        link = link.trimmed();
        result.links.append({mURLs::ResolveRelativeURL(link, base.isEmpty() ? pageAddress : base), lt + 1});
        // The link is appended before this test, so a refresh target is the last one in the list.
        if (name == QLatin1String("meta") && refresh.match(tagText).hasMatch()) {
            result.metaRefresh = true;
            break;
        }
    }
    return result;
}
} // namespace StandInFindLinks
