#include "SitemapParser.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include "core/XMLTools.h"
#include "platform/RuntimeException.h"
#include "platform/TextCompare.h"

void SitemapParser::LoadFile(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        LastError = kFileMissing;
        return;
    }
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        LastError = kNoTextStream;
        return;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(file.readAll());
    file.close();
    if (TextCompare::equals(info.suffix(), u"xml"))
        LoadString(text);
    else
        LoadURLList(text);
}

void SitemapParser::LoadString(const QString &text)
{
    if (text.isEmpty() || TextCompare::find(text, u"<urlset") < 0)
        return;
    const qsizetype itemsBefore = URLS.size();
    const qint64 countBefore = TotalCount;
    // The XML reader's time grows with the square of an element's attributes.
    if (!XMLTools::AttributesWithinLimit(text)) {
        LastError = kMalformedXml;
        LastErrorMessage = QStringLiteral("An error occured while loading your sitemap file.\n\n"
                                          "Your sitemap.xml file does not appear to be in the correct format.\n\n"
                                          "An element has more than %1 attributes.")
                               .arg(XMLTools::kMaxAttributesPerElement);
        return;
    }

    QXmlStreamReader reader(text);
    // Every child of the root element is one page, whatever its name.
    if (reader.readNextStartElement()) {
        while (!reader.atEnd() && !reader.hasError()) {
            reader.readNext();
            if (reader.isEndElement())
                break;
            if (!reader.isStartElement())
                continue;
            SitemapURLItem item(reader);
            if (!item.URL.isEmpty()) {
                URLS.append(item);
                ++TotalCount;
            }
        }
    }
    while (!reader.atEnd() && !reader.hasError())
        reader.readNext();
    if (reader.hasError()) {
        LastError = kMalformedXml;
        LastErrorMessage = QStringLiteral("An error occured while loading your sitemap file.\n\n"
                                          "Your sitemap.xml file does not appear to be in the correct format.\n\n") +
            reader.name() + u':' + QString::number(reader.lineNumber()) + u':' + reader.errorString();
        URLS.resize(itemsBefore);
        TotalCount = countBefore;
        return;
    }
    setFirstURL();
}

void SitemapParser::LoadURLList(const QString &text)
{
    qint64 added = 0;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QString line = text.mid(start, end - start).trimmed();
        if (!line.isEmpty()) {
            SitemapURLItem item;
            item.SetURL(line);
            URLS.append(item);
            ++added;
        }
        // CR LF is one line end.
        start = end + ((end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n') ? 2 : 1);
    }
    TotalCount = added;
    setFirstURL();
}

QString SitemapParser::GetURL(qint64 index) const
{
    return UrlItems(index).URL;
}

const SitemapURLItem &SitemapParser::UrlItems(qint64 index) const
{
    if (index < 0 || index >= URLS.size())
        throw OutOfBoundsException(
            u"Sitemap item " + QString::number(index) + u" of " + QString::number(URLS.size()) + u" requested");
    return URLS[index];
}

void SitemapParser::setFirstURL()
{
    if (!URLS.isEmpty())
        FirstURL = URLS.first().URL;
}
