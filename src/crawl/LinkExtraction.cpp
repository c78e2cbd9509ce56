#include "LinkExtraction.h"

#include <optional>

#include "HTMLParse.h"
#include "crash/RuntimeExceptionPlus.h"
#include "mURLs.h"
#include "platform/TextCompare.h"

namespace LinkExtraction
{
namespace
{
// Every line end (CR LF, CR or LF) becomes one blank, so that tags and the
// base tag are found across lines.
QString flattenLines(const QString &content)
{
    QString text;
    text.reserve(content.size());
    for (qsizetype i = 0; i < content.size(); ++i) {
        const QChar c = content[i];
        if (c == u'\r') {
            if (i + 1 < content.size() && content[i + 1] == u'\n')
                ++i;
            text += u' ';
        } else if (c == u'\n') {
            text += u' ';
        } else {
            text += c;
        }
    }
    return text;
}

// The href of the page's first base tag (the shortest text from "<base " to
// the next ">"); a lone "/" counts as none.
QString findBase(const QString &text)
{
    const qsizetype start = TextCompare::find(text, u"<base ");
    if (start < 0)
        return {};
    const qsizetype end = text.indexOf(u'>', start);
    if (end < 0)
        return {};
    HTMLParse parser;
    const QString base = parser.ParseTag(text.mid(start, end - start + 1)).value(u"href");
    return base == u"/" ? QString() : base;
}

// The link as the link table should see it, or nothing when the link is an
// anchor inside the page.
std::optional<QString> cleanLink(QString link)
{
    link = TextCompare::replaceAll(link, u"&amp;", u"&");
    if (!link.contains(u'?') && link.contains(u'=')) {
        // An unquoted value that ran on into the following attributes is
        // reduced to its first word.
        const qsizetype blank = link.indexOf(u' ');
        if (blank >= 0)
            link.truncate(blank + 1);
    }
    if (link.startsWith(u'#'))
        return std::nullopt;
    return link.trimmed();
}

bool isRefreshTag(QStringView tagName, const QString &tagText)
{
    if (!TextCompare::equals(tagName, u"meta"))
        return false;
    HTMLParse parser;
    return TextCompare::equals(parser.ParseTag(tagText).value(u"http-equiv"), u"refresh");
}
} // namespace

TagTable::TagTable(const QHash<QString, QString> &tagsToScan)
{
    for (auto it = tagsToScan.constBegin(); it != tagsToScan.constEnd(); ++it)
        add(it.key(), it.value());
}

void TagTable::add(const QString &tagName, const QString &expression)
{
    QRegularExpression re(
        expression, QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (!re.isValid()) {
        RuntimeExceptionPlus::DebugLog(u"Tag expression for \"" + tagName + u"\" is not valid: " + re.errorString());
        return;
    }
    re.optimize();
    m_expressions.insert(TextCompare::foldKey(tagName), re);
    m_longestName = qMax(m_longestName, tagName.size());
}

const QRegularExpression *TagTable::find(QStringView tagName) const
{
    if (tagName.isEmpty() || tagName.size() > m_longestName)
        return nullptr;
    const auto it = m_expressions.constFind(TextCompare::foldKey(tagName));
    return it == m_expressions.constEnd() ? nullptr : &*it;
}

QString pageAddress(const QString &actualURL, const QString &originalURL)
{
    return actualURL.isEmpty() ? originalURL : actualURL;
}

PageLinks FindLinks(
    const QString &content, const QString &pageAddress, const TagTable &tags, const std::atomic<bool> *stop)
{
    PageLinks result;
    if (content.isEmpty())
        return result;
    const QString text = flattenLines(content);
    const QString base = findBase(text);
    const QString &resolveAgainst = base.isEmpty() ? pageAddress : base;

    // One pass from left to right: each step starts at the ">" that ended the
    // previous one, so no character is looked at twice by the walk.
    qsizetype searchFrom = 0;
    while (true) {
        if (stop && stop->load(std::memory_order_relaxed)) {
            result.stopped = true;
            break;
        }
        const qsizetype open = text.indexOf(u'<', searchFrom);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'>', open + 1);
        if (close < 0)
            break;
        searchFrom = close;
        // Only tags with attributes: a blank must come before the ">".
        const qsizetype blank = QStringView(text).mid(open + 1, close - open - 1).indexOf(u' ');
        if (blank < 0)
            continue;
        const QStringView tagName = QStringView(text).mid(open + 1, blank);
        const QRegularExpression *expression = tags.find(tagName);
        if (!expression)
            continue;
        const QString tagText = text.mid(open + 1, qMin(close - open, kMaxTagLength));
        const QRegularExpressionMatch match = expression->match(tagText);
        if (!match.hasMatch())
            continue;
        const QString link = match.captured(2);
        if (link.isEmpty() || link.startsWith(u'$'))
            continue;

        const std::optional<QString> cleaned = cleanLink(link);
        QString resolved;
        if (cleaned) {
            resolved = mURLs::ResolveRelativeURL(*cleaned, resolveAgainst);
            result.links.append({resolved, open + 1});
        }
        ++result.counted;

        if (isRefreshTag(tagName, tagText)) {
            result.refresh = true;
            result.refreshTarget = resolved;
            break;
        }
    }
    return result;
}
} // namespace LinkExtraction
