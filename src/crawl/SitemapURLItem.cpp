#include "SitemapURLItem.h"

#include <QXmlStreamReader>

#include "platform/TextCompare.h"

namespace
{
// Moves the reader to the end element of the element it is inside of; the
// reader stands on a token of that element's content (or its end).
void skipToEndOfElement(QXmlStreamReader &reader)
{
    int depth = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.isStartElement()) {
            ++depth;
        } else if (reader.isEndElement()) {
            if (depth == 0)
                return;
            --depth;
        }
        reader.readNext();
    }
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
} // namespace

SitemapURLItem::SitemapURLItem(QXmlStreamReader &reader)
{
    reader.readNext();
    while (!reader.atEnd() && !reader.hasError() && !reader.isEndElement()) {
        if (!reader.isStartElement()) {
            reader.readNext();
            continue;
        }
        const QString name = reader.name().toString();
        // The value is the element's first child: its text (entities
        // resolved, CDATA as text), untrimmed.
        reader.readNext();
        bool hasFirstChild = true;
        QString value;
        if (reader.isCharacters()) {
            while (reader.isCharacters()) {
                value += reader.text();
                reader.readNext();
            }
        } else if (reader.isComment()) {
            value = reader.text().toString();
        } else if (reader.isEndElement()) {
            hasFirstChild = false;
        }
        skipToEndOfElement(reader);
        reader.readNext();
        if (!hasFirstChild)
            continue;
        if (TextCompare::equals(name, u"loc")) {
            // A URL never carries the white space around it; a blank loc is no URL.
            URL = value.trimmed();
        } else if (TextCompare::equals(name, u"priority")) {
            Priority = leadingNumber(value);
        } else if (TextCompare::equals(name, u"changefreq")) {
            Frequency = value;
        } else if (TextCompare::equals(name, u"lastmod")) {
            ModificationDate = value;
        }
    }
}

float SitemapURLItem::leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0.0f;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return float(text.mid(start, i - start).toLatin1().toDouble());
}
