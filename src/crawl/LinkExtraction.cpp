#include "LinkExtraction.h"

#include <optional>

#include "ForwardFinder.h"
#include "HTMLParse.h"
#include "platform/RuntimeExceptionPlus.h"
#include "mURLs.h"
#include "platform/TextCompare.h"

namespace LinkExtraction
{
namespace
{
// Line ends count as blanks: the page is read as if every line end (CR LF,
// CR or LF) were one blank.
bool isBlankOrLineEnd(QChar c)
{
    return c == u' ' || c == u'\n' || c == u'\r';
}

// The tag's text with every line end made one blank.
QString flattenLines(QStringView tag)
{
    QString text(tag.size(), Qt::Uninitialized);
    QChar *out = text.data();
    qsizetype length = 0;
    for (qsizetype i = 0; i < tag.size(); ++i) {
        const QChar c = tag[i];
        if (c == u'\r' && i + 1 < tag.size() && tag[i + 1] == u'\n')
            ++i;
        out[length++] = isBlankOrLineEnd(c) ? QChar(u' ') : c;
    }
    text.truncate(length);
    return text;
}

// Index of `c` in text from `from`, or -1. A plain loop: tags stand a few
// characters apart, where a library search costs more in calls than it saves.
qsizetype findChar(QStringView text, char16_t c, qsizetype from)
{
    const QChar *data = text.data();
    for (qsizetype i = from; i < text.size(); ++i) {
        if (data[i] == c)
            return i;
    }
    return -1;
}

// Index of the first blank or line end in text from `from` up to `to`, or -1.
qsizetype findBlank(QStringView text, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        if (isBlankOrLineEnd(text[i]))
            return i;
    }
    return -1;
}

// Where the tags of a page end, as browsers read them: at the first ">"
// outside a quoted attribute value, so that a value may hold a ">". A quote
// counts only where a value begins (after "=" and any blanks). A quoted
// value that is not closed within kMaxTagLength ends the tag at its first
// ">" again, as a page with a stray quote was always read.
class TagEnds
{
public:
    explicit TagEnds(QStringView text)
        : m_text(text), m_closing(text, u">"), m_double(text, u"\""), m_single(text, u"'")
    {
    }

    // The index of the ">" that ends the tag whose "<" is at `open`; -1 when
    // there is none.
    qsizetype end(qsizetype open)
    {
        const qsizetype first = m_closing.from(open + 1);
        if (first < 0)
            return -1;
        const qsizetype limit = open + kMaxTagLength;
        qsizetype i = open + 1;
        while (i < m_text.size()) {
            const QChar c = m_text[i];
            if (c == u'>')
                return i;
            if (c != u'=') {
                ++i;
                continue;
            }
            ++i;
            while (i < m_text.size() && isBlankOrLineEnd(m_text[i]))
                ++i;
            if (i >= m_text.size() || (m_text[i] != u'"' && m_text[i] != u'\''))
                continue;
            const qsizetype close = (m_text[i] == u'"' ? m_double : m_single).from(i + 1);
            if (close < 0 || close > limit)
                return first;
            i = close + 1;
        }
        return first;
    }

private:
    QStringView m_text;
    ForwardFinder m_closing;
    ForwardFinder m_double;
    ForwardFinder m_single;
};

// The href of the page's first base tag (from "<base " to the end of its tag);
// a lone "/" counts as none.
QString findBase(QStringView text)
{
    qsizetype start = findChar(text, u'<', 0);
    while (start >= 0) {
        const QStringView rest = text.mid(start + 1, 5);
        if (rest.size() == 5 && (rest[0] == u'b' || rest[0] == u'B') && isBlankOrLineEnd(rest[4]) &&
            rest.left(4).compare(u"base", Qt::CaseInsensitive) == 0)
            break;
        start = findChar(text, u'<', start + 1);
    }
    if (start < 0)
        return {};
    const qsizetype end = TagEnds(text).end(start);
    if (end < 0)
        return {};
    HTMLParse parser;
    const QString base = parser.ParseTag(text.mid(start, end - start + 1).toString()).value(u"href");
    return base == u"/" ? QString() : base;
}

// The link as the link table should see it, or nothing when the link is an
// anchor inside the page.
std::optional<QString> cleanLink(QString link)
{
    if (link.contains(u'&'))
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

// The link the match found, read as HTML quotes a value: one that follows a
// quote runs to the same quote again (the other quote is part of it), one
// without a quote ends at white space or ">".
QString attributeValue(const QString &tagText, const QRegularExpressionMatch &match)
{
    const qsizetype start = match.capturedStart(2);
    if (start < 0)
        return {};
    const QChar before = start > 0 ? tagText[start - 1] : QChar();
    if (before == u'"' || before == u'\'') {
        const qsizetype close = tagText.indexOf(before, start);
        if (close >= 0)
            return tagText.mid(start, close - start);
        return match.captured(2);
    }
    const QString value = match.captured(2);
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'>' || value[i].isSpace())
            return value.left(i);
    }
    return value;
}

bool isRefreshTag(QStringView tagName, const QString &tagText)
{
    if (tagName.size() != 4 || !TextCompare::equals(tagName, u"meta"))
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
    const auto options = QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
    const QRegularExpression plain(expression, options);
    if (!plain.isValid()) {
        RuntimeExceptionPlus::DebugLog(u"Tag expression for \"" + tagName + u"\" is not valid: " + plain.errorString());
        return;
    }
    Compiled compiled {tagName, {}};
    for (qsizetype length = kShortestClass; length < kMaxTagLength * 2; length *= 2) {
        // The limit goes in front of the pattern, where the engine reads it.
        QRegularExpression re(
            QStringLiteral("(*LIMIT_MATCH=%1)").arg(length * kMatchStepsPerChar) + expression, options);
        re.optimize();
        compiled.byLength.append(re);
    }
    for (auto &existing : m_expressions) {
        if (TextCompare::equals(existing.tagName, tagName)) {
            existing.byLength = compiled.byLength;
            return;
        }
    }
    m_expressions.append(compiled);
}

const QRegularExpression *TagTable::find(QStringView tagName, qsizetype length) const
{
    // The table holds a handful of rows: a scan beats hashing a folded copy.
    for (const auto &entry : m_expressions) {
        if (entry.tagName.size() == tagName.size() && TextCompare::equals(entry.tagName, tagName)) {
            qsizetype index = 0;
            for (qsizetype limit = kShortestClass; limit < length && index + 1 < entry.byLength.size(); limit *= 2)
                ++index;
            return &entry.byLength[index];
        }
    }
    return nullptr;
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
    const QStringView text = content;
    // A relative base is itself relative to the page, as browsers take it.
    const QString base = findBase(text);
    const QString resolveAgainst = base.isEmpty() ? pageAddress : mURLs::ResolveRelativeURL(base, pageAddress);

    // One pass from left to right: each step starts at the ">" that ended the
    // previous one, so no character is looked at twice by the walk.
    TagEnds tagEnds(text);
    ForwardFinder commentEnd(text, u"-->");
    qsizetype searchFrom = 0;
    while (true) {
        if (stop && stop->load(std::memory_order_relaxed)) {
            result.stopped = true;
            break;
        }
        const qsizetype open = findChar(text, u'<', searchFrom);
        if (open < 0)
            break;
        if (text.mid(open + 1, 3) == u"!--") {
            // A comment hides what it holds, up to its "-->"; one that is
            // never closed hides nothing (only its "<!--" is passed over).
            const qsizetype end = commentEnd.from(open + 4);
            searchFrom = end < 0 ? open + 4 : end + 3;
            continue;
        }
        const qsizetype close = tagEnds.end(open);
        if (close < 0)
            break;
        searchFrom = close;
        // Only tags with attributes: a blank must come before the ">".
        const qsizetype blank = findBlank(text, open + 1, close);
        if (blank < 0)
            continue;
        const QStringView tagName = text.mid(open + 1, blank - open - 1);
        const qsizetype tagLength = qMin(close - open, kMaxTagLength);
        const QRegularExpression *expression = tags.find(tagName, tagLength);
        if (!expression)
            continue;
        const QString tagText = flattenLines(text.mid(open + 1, tagLength));
        const QRegularExpressionMatch match = expression->match(tagText);
        if (!match.hasMatch())
            continue;
        const QString link = attributeValue(tagText, match);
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
