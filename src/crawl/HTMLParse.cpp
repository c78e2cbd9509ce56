/*
 * Splits the text of one tag into an ordered attribute dictionary and can write it back as a tag.
 * ParseTag first normalises the text, then takes the name and the kind flags, then walks the
 * attributes from blank to blank. RecreateTag relies on the name, flags and quote style that
 * ParseTag left in the object, so it belongs after a ParseTag call on the same object. The inline
 * style parser keeps no state and shares only the dictionary type.
 */
#include "HTMLParse.h"

#include "ForwardFinder.h"
#include "platform/TextCompare.h"

namespace
{
// What "\s" matches once tabs and line ends have become blanks.
bool isBlankLike(QChar c)
{
    return c == u' ' || c == u'\v' || c == u'\f';
}

// Puts the "<" in front, turns line ends and tabs into blanks and drops the
// white space around every "=", in one pass.
QString normaliseTag(const QString &tag)
{
    QString out;
    out.reserve(tag.size() + 1);
    if (!tag.startsWith(u'<'))
        out += u'<';
    bool afterEquals = false;
    for (qsizetype i = 0; i < tag.size(); ++i) {
        QChar c = tag[i];
        if (c == u'\r') {
            // A CR LF pair counts as one line end and gives one blank.
            if (i + 1 < tag.size() && tag[i + 1] == u'\n')
                ++i;
            c = u' ';
        } else if (c == u'\n' || c == u'\t') {
            c = u' ';
        }
        if (c == u'=') {
            // Blanks before "=" are already in the output and are taken back here; those after it
            // are skipped below until another character comes. So "a href = x" becomes "<a
            // href=x", and the attribute loop can treat a blank as a separator.
            while (!out.isEmpty() && isBlankLike(out.back()))
                out.chop(1);
            out += c;
            afterEquals = true;
            continue;
        }
        if (afterEquals && isBlankLike(c))
            continue;
        afterEquals = false;
        out += c;
    }
    return out;
}

} // namespace

void HTMLParse::Dictionary::insert(const QString &key, const QString &value)
{
    const QString folded = TextCompare::foldKey(key);
    // The index holds positions in m_items. They stay valid because entries are only appended or
    // changed in place, never removed or reordered.
    const auto it = m_index.constFind(folded);
    if (it != m_index.constEnd()) {
        m_items[*it].second = value;
        return;
    }
    m_index.insert(folded, m_items.size());
    m_items.append({key, value});
}

bool HTMLParse::Dictionary::contains(QStringView key) const
{
    return m_index.contains(TextCompare::foldKey(key));
}

QString HTMLParse::Dictionary::value(QStringView key, const QString &defaultValue) const
{
    const auto it = m_index.constFind(TextCompare::foldKey(key));
    // The default stands for a missing key only; a key stored with an empty value returns that
    // empty value.
    return it == m_index.constEnd() ? defaultValue : m_items[*it].second;
}

qint64 HTMLParse::FindEither(qint64 start, const QString &text, const QString &first, const QString &second)
{
    // Positions are 1-based outside and 0-based inside; a start below 1 counts as 1.
    const qsizetype from = qMax<qint64>(start, 1) - 1;
    const qsizetype a = TextCompare::find(text, first, from);
    const qsizetype b = TextCompare::find(text, second, from);
    if (a < 0 && b < 0)
        return 0;
    if (a < 0 || (b >= 0 && b < a))
        return b + 1;
    return a + 1;
}

qint64 HTMLParse::FindCharInSet(qint64 start, const QString &text, const QString &characters)
{
    for (qsizetype i = qMax<qint64>(start, 1) - 1; i < text.size(); ++i) {
        if (characters.contains(text[i], Qt::CaseInsensitive))
            return i + 1;
    }
    return 0;
}

QString HTMLParse::DictVal(const Dictionary &dictionary, const QString &key, const QString &defaultValue)
{
    return dictionary.value(key, defaultValue);
}

HTMLParse::Dictionary HTMLParse::ParseTag(const QString &tag)
{
    Dictionary result;
    // Single quotes are chosen only when the tag holds no double quote at all; RecreateTag then
    // writes every value with them.
    useSingleQuote = !tag.contains(u'"') && tag.contains(u'\'');

    const QString t = normaliseTag(tag);
    const qsizetype n = t.size();
    const qint64 either = FindEither(1, t, QStringLiteral(" "), QStringLiteral(">"));
    // Converts the 1-based result to an index: in "<a href=x>" the blank is at position 3, so
    // nameEnd is 2 and the name is "a".
    const qsizetype nameEnd = either == 0 ? n : either - 1;
    TagName = t.mid(1, nameEnd - 1);
    if (TagName.endsWith(u'/'))
        TagName.chop(1);

    // TagName keeps the slash so that RecreateTag writes "</a>" again; ActualTagName holds just
    // "a".
    if (TagName.startsWith(u'/')) {
        IsEndingTag = true;
        ActualTagName = TagName.mid(1);
    } else if (TagName.startsWith(u'!')) {
        // Everything between the first and last character is kept: "<!-- x -->" gives "!-- x --".
        // A doctype takes this path too, and no attributes are read.
        ActualTagName = t.mid(1, n - 2);
        IsComment = true;
        return result;
    } else {
        ActualTagName = TagName;
    }
    if (t.endsWith(u'/') || t.endsWith(u"/>"))
        IsXHTMLTag = true;
    if (t.startsWith(u"<?xml", Qt::CaseInsensitive))
        IsXMLDeclarationTag = true;

    // These finders need start positions that never decrease, which holds because the cursor only
    // moves forward.
    ForwardFinder nextEquals(t, u"=");
    ForwardFinder nextBlank(t, u" ");
    ForwardFinder nextPhpEnd(t, u"?>");
    // A value that runs to the end stops before the last character, taken to
    // be the closing ">".
    auto valueUpToLast = [&](qsizetype from) { return t.mid(from, qMax<qsizetype>(n - 1 - from, 0)); };

    qsizetype cursor = nameEnd;
    while (cursor < n) {
        if (t[cursor] != u' ') {
            ++cursor;
            continue;
        }
        const qsizetype s = cursor;
        const qsizetype e = nextEquals.from(s + 1);
        // With no further "=" the loop ends, so words after the last value are not recorded.
        if (e < 0)
            break;
        const qsizetype w = nextBlank.from(s + 1);
        if (w >= 0 && w < e) {
            // A word without "=" before the next attribute.
            const QString word = t.mid(s + 1, w - s - 1);
            if (!word.isEmpty())
                result.insert(word, QString());
            // Stays on the blank, since a blank is what opens the next attribute. In "<input
            // checked type=x>" the word ends at index 14, and "type" is read from there.
            cursor = w;
            continue;
        }
        const QString name = t.mid(s + 1, e - s - 1).trimmed();
        const qsizetype start = e + 1;
        const bool quoted = start < n && (t[start] == u'"' || t[start] == u'\'');
        const qsizetype valueStart = quoted ? start + 1 : start;
        // A quoted value ends at the same kind of quote that opened it, an unquoted one at the
        // next blank; -1 means it runs to the end.
        qsizetype end = quoted ? t.indexOf(t[start], valueStart) : t.indexOf(u' ', valueStart);
        QString value = end < 0 ? valueUpToLast(valueStart) : t.mid(valueStart, end - valueStart);
        if (value.contains(u"<?php", Qt::CaseInsensitive)) {
            // The PHP block may hold the value's own quote: the value ends at
            // the first one after the block's "?>".
            const qsizetype phpEnd = nextPhpEnd.from(valueStart);
            const qsizetype close = phpEnd < 0 || start >= n ? -1 : t.indexOf(t[start], phpEnd + 2);
            if (close >= 0) {
                end = close;
                value = t.mid(valueStart, end - valueStart);
            }
        }
        result.insert(name, value);
        if (end < 0)
            break;
        // Steps past a closing quote, but stays on the blank that ended an unquoted value.
        cursor = quoted ? end + 1 : end;
    }
    return result;
}

QString HTMLParse::RecreateTag(const Dictionary &attributes) const
{
    const QChar quote = useSingleQuote ? u'\'' : u'"';
    QString text = u'<' + TagName;
    bool wroteValue = false;
    for (const auto &[key, value] : attributes.items()) {
        if (key.isEmpty())
            continue;
        text += u' ' + key;
        // Empty values before the first non-empty one are written as bare words, later ones as an
        // empty pair of quotes: checked, type=x, alt gives checked type="x" alt="".
        if (!value.isEmpty() || wroteValue)
            text += u'=' + QString(quote) + value + quote;
        wroteValue = wroteValue || !value.isEmpty();
    }
    // ParseTag cut the slash off the name, so "<br/>" comes back as "<br />".
    if (IsXHTMLTag)
        text += u" /";
    if (IsXMLDeclarationTag)
        text += u'?';
    return text + u'>';
}

bool HTMLParse::ParseHTML(const QString &html)
{
    Q_UNUSED(html)
    return false;
}

HTMLParse::Dictionary HTMLParse::ParseCSS(const QString &style) const
{
    Dictionary result;
    for (const QString &part : style.split(u';')) {
        if (part.isEmpty())
            continue;
        const QStringList fields = part.split(u':');
        // A part without ":" is stored with an empty value, as value(1) returns an empty string
        // for a missing field.
        result.insert(fields.value(0).trimmed(), fields.value(1).trimmed());
    }
    return result;
}
