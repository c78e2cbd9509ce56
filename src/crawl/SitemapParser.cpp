#include "SitemapParser.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include "core/FileCommands.h"
#include "core/StoredFiles.h"
#include "core/XMLTools.h"
#include "platform/RuntimeException.h"
#include "platform/TextCompare.h"

namespace
{
// Read at a time: small beside the records it yields.
constexpr qint64 kPieceBytes = 64 * 1024;
// A line longer than this is no URL that could be kept (2,048 bytes at most);
// the rest of it is passed over, not held.
constexpr qsizetype kMaxLineLength = 16 * 1024;
// Distinct dates and change frequencies kept as one text each.
constexpr qsizetype kPooledTexts = 4096;

const QString kLoadError = QStringLiteral("An error occured while loading your sitemap file.\n\n");
const QString kFormatError = QStringLiteral("Your sitemap.xml file does not appear to be in the correct format.\n\n");

// The dates and change frequencies of a sitemap repeat: one text of each.
class TextPool
{
public:
    QString operator()(const QString &text)
    {
        const auto found = m_texts.constFind(text);
        if (found != m_texts.constEnd())
            return *found;
        if (m_texts.size() < kPooledTexts)
            m_texts.insert(text);
        return text;
    }

private:
    QSet<QString> m_texts;
};
} // namespace

// The items of a sitemap read token by token from text that comes in pieces:
// every child of the root element is one page, whatever its name, and its
// loc, priority, changefreq and lastmod children give the page's values (the
// text of each child's first child, entities resolved; a later child of the
// same name wins). The attributes of each piece are counted before the XML
// reader sees it.
class SitemapParser::XmlItems
{
public:
    explicit XmlItems(SitemapParser &parser) : m_parser(parser) { }

    // False once the text is refused (too many attributes, or malformed).
    bool feed(const QString &piece)
    {
        noteUrlset(piece);
        if (!m_attributes.feed(piece)) {
            m_refusal =
                QStringLiteral("An element has more than %1 attributes.").arg(XMLTools::kMaxAttributesPerElement);
            return false;
        }
        m_reader.addData(piece);
        return readTokens();
    }

    // The end of the text: false when it is malformed or was refused.
    bool finish()
    {
        if (!m_refusal.isEmpty())
            return false;
        // Out of text before the root element was closed (or began).
        return m_finishedRoot;
    }

    // Notes "<urlset" in text that is not parsed any more.
    void scan(const QString &piece) { noteUrlset(piece); }

    // Whether the text held "<urlset" anywhere (any case): without it, it is
    // no sitemap this reader takes.
    bool sawUrlset() const { return m_sawUrlset; }

    QString message() const
    {
        if (!m_refusal.isEmpty())
            return kLoadError + kFormatError + m_refusal;
        return kLoadError + kFormatError + m_reader.name() + u':' + QString::number(m_reader.lineNumber()) + u':' +
            m_reader.errorString();
    }

private:
    void noteUrlset(const QString &piece)
    {
        if (m_sawUrlset)
            return;
        static constexpr QStringView kUrlset = u"<urlset";
        // The end of the last piece, in case the word was cut in two.
        const QString text = m_carry + piece;
        m_sawUrlset = TextCompare::find(text, kUrlset) >= 0;
        m_carry = text.right(kUrlset.size() - 1);
    }

    bool readTokens()
    {
        while (true) {
            const QXmlStreamReader::TokenType token = m_reader.readNext();
            if (token == QXmlStreamReader::Invalid)
                return m_reader.error() == QXmlStreamReader::PrematureEndOfDocumentError;
            if (m_finishedRoot)
                continue; // read on only to find an error after the root
            take(token);
        }
    }

    void take(QXmlStreamReader::TokenType token)
    {
        switch (token) {
        case QXmlStreamReader::StartElement:
            ++m_depth;
            if (m_depth == 2) {
                m_item = SitemapURLItem();
            } else if (m_depth == 3) {
                m_child = m_reader.name().toString();
                m_firstPending = true;
                m_hasFirst = false;
                m_collecting = false;
                m_value.clear();
            } else if (m_depth == 4 && m_firstPending) {
                // An element first: the value is empty.
                m_firstPending = false;
                m_hasFirst = true;
            }
            return;
        case QXmlStreamReader::Characters:
            if (m_depth == 3 && (m_firstPending || m_collecting)) {
                m_value += m_reader.text();
                m_firstPending = false;
                m_hasFirst = true;
                m_collecting = true;
            }
            return;
        case QXmlStreamReader::Comment:
            if (m_depth == 3 && m_firstPending) {
                m_value = m_reader.text().toString();
                m_firstPending = false;
                m_hasFirst = true;
            }
            m_collecting = false;
            return;
        case QXmlStreamReader::EndElement:
            if (m_depth == 3 && m_hasFirst)
                setValue();
            else if (m_depth == 2 && !m_item.URL.isEmpty())
                m_parser.URLS.append(std::move(m_item));
            else if (m_depth == 1)
                m_finishedRoot = true;
            --m_depth;
            m_collecting = false;
            return;
        default:
            m_collecting = false;
            return;
        }
    }

    void setValue()
    {
        if (TextCompare::equals(m_child, u"loc")) {
            // A URL never carries the white space around it; a blank loc is no URL.
            m_item.URL = m_value.trimmed();
        } else if (TextCompare::equals(m_child, u"priority")) {
            m_item.Priority = SitemapURLItem::leadingNumber(m_value);
        } else if (TextCompare::equals(m_child, u"changefreq")) {
            m_item.Frequency = m_pool(m_value);
        } else if (TextCompare::equals(m_child, u"lastmod")) {
            m_item.ModificationDate = m_pool(m_value);
        }
    }

    SitemapParser &m_parser;
    QXmlStreamReader m_reader;
    XMLTools::AttributeCounter m_attributes;
    QString m_refusal;
    QString m_carry;
    bool m_sawUrlset = false;
    int m_depth = 0;
    bool m_finishedRoot = false;
    SitemapURLItem m_item;
    QString m_child;
    QString m_value;
    bool m_firstPending = false;
    bool m_hasFirst = false;
    bool m_collecting = false;
    TextPool m_pool;
};

// The non-blank lines of a text that comes in pieces, trimmed; CR LF, LF and
// CR each end a line.
class SitemapParser::ListLines
{
public:
    explicit ListLines(SitemapParser &parser) : m_parser(parser) { }

    void feed(QStringView piece)
    {
        for (qsizetype i = 0; i < piece.size(); ++i) {
            const QChar c = piece[i];
            if (m_afterCR && c == u'\n') {
                m_afterCR = false;
                continue;
            }
            m_afterCR = c == u'\r';
            if (c == u'\n' || c == u'\r') {
                endLine();
                continue;
            }
            if (m_line.size() < kMaxLineLength)
                m_line += c;
        }
    }

    void finish() { endLine(); }

private:
    void endLine()
    {
        const QString line = m_line.trimmed();
        m_line.clear();
        if (line.isEmpty())
            return;
        SitemapURLItem item;
        item.SetURL(line);
        m_parser.URLS.append(std::move(item));
    }

    SitemapParser &m_parser;
    QString m_line;
    bool m_afterCR = false;
};

void SitemapParser::fail(qint64 code, const QString &detail)
{
    LastError = code;
    LastErrorMessage = kLoadError + detail;
}

void SitemapParser::LoadFile(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        LastError = kFileMissing;
        return;
    }
    const QString name = QStringLiteral("\u201C%1\u201D").arg(info.fileName());
    QFile file;
    QString problem;
    if (info.isDir() || !StoredFiles::openRegular(path, file, &problem)) {
        fail(kNoTextStream,
            QStringLiteral("%1 could not be read: %2.")
                .arg(name, info.isDir() ? QStringLiteral("it is a folder") : problem));
        return;
    }
    if (file.size() > kMaxFileBytes) {
        fail(kTooLarge,
            QStringLiteral("%1 is larger than the %2 Velmora reads from a sitemap file.")
                .arg(name, FileCommands::FormatFileSize(double(kMaxFileBytes))));
        return;
    }
    QByteArray bytes = file.read(kPieceBytes);
    if (bytes.startsWith("\x1f\x8b")) {
        fail(kCompressed,
            QStringLiteral("%1 is compressed (gzip). Velmora reads sitemaps that are not compressed: "
                           "unpack it and open the sitemap it holds.")
                .arg(name));
        return;
    }
    const qsizetype itemsBefore = URLS.size();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const bool xml = TextCompare::equals(info.suffix(), u"xml");
    XmlItems items(*this);
    ListLines lines(*this);
    bool ok = true;
    while (ok && !bytes.isEmpty()) {
        const QString piece = decoder.decode(bytes);
        if (xml)
            ok = items.feed(piece);
        else
            lines.feed(piece);
        bytes = file.read(kPieceBytes);
    }
    if (file.error() != QFileDevice::NoError) {
        URLS.resize(itemsBefore);
        fail(kNoTextStream, QStringLiteral("%1 could not be read: %2.").arg(name, file.errorString()));
        return;
    }
    if (!xml) {
        lines.finish();
        TotalCount = URLS.size() - itemsBefore;
        setFirstURL();
        return;
    }
    ok = ok && items.finish();
    // A text without "<urlset" anywhere is no sitemap: nothing is taken, and
    // nothing is wrong, malformed or not.
    while (!ok && !items.sawUrlset() && !bytes.isEmpty()) {
        items.scan(decoder.decode(bytes));
        bytes = file.read(kPieceBytes);
    }
    if (!items.sawUrlset()) {
        URLS.resize(itemsBefore);
        return;
    }
    endSitemap(items, ok, itemsBefore);
}

void SitemapParser::LoadString(const QString &text)
{
    if (text.isEmpty() || TextCompare::find(text, u"<urlset") < 0)
        return;
    const qsizetype itemsBefore = URLS.size();
    XmlItems items(*this);
    endSitemap(items, items.feed(text) && items.finish(), itemsBefore);
}

void SitemapParser::endSitemap(const XmlItems &items, bool ok, qsizetype itemsBefore)
{
    if (!ok) {
        // A malformed sitemap adds no item.
        URLS.resize(itemsBefore);
        LastError = kMalformedXml;
        LastErrorMessage = items.message();
        return;
    }
    TotalCount += URLS.size() - itemsBefore;
    setFirstURL();
}

void SitemapParser::LoadURLList(const QString &text)
{
    const qsizetype itemsBefore = URLS.size();
    ListLines lines(*this);
    lines.feed(text);
    lines.finish();
    TotalCount = URLS.size() - itemsBefore;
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
