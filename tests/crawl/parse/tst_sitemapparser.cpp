/*
 * Feeds sitemaps and URL lists to SitemapParser, from files and from text in memory, and checks
 * the entries or the error that result. A test takes a file from the data folder or writes one
 * into a temporary folder, loads it with a fresh parser, and looks at LastError before it relies
 * on the entries. After a reported error the parser is expected to hold no entries at all, even
 * when some were complete before the fault. Shorter tests at the end cover the number reading of
 * SitemapURLItem, the MetaStorage that hands items out by URL, and the charset lookup in a
 * Content-Type header.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "platform/RuntimeException.h"
#include "crawl/HTTPCharset.h"
#include "crawl/MetaStorage.h"
#include "crawl/SitemapParser.h"

namespace
{
using TestSupport::s;

// The data files are shared between tests, so a test that needs one under a different name takes a
// copy with copyAs.
QString dataFile(const char *name)
{
    return TestSupport::testData(u"crawl/parse/data/" + QString::fromUtf8(name));
}

// A copy of a data file under another name in a temporary folder.
QString copyAs(const QTemporaryDir &dir, const char *source, const char *name)
{
    const QString target = dir.filePath(QString::fromUtf8(name));
    // QFile::copy does not overwrite, so a target left from an earlier call has to go first. When
    // there is none, remove just returns false, which is ignored.
    QFile::remove(target);
    // ASSERT_TRUE cannot be used here, because it returns without a value and this function
    // returns a QString. After a failed copy the path is still returned, and the load that follows
    // fails as well.
    EXPECT_TRUE(QFile::copy(dataFile(source), target));
    return target;
}

// Returns the path so that the call can stand inside LoadFile. The file goes when the
// QTemporaryDir is destroyed, so the folder must outlive the load.
QString writeFile(const QTemporaryDir &dir, const char *name, const QByteArray &content)
{
    const QString path = dir.filePath(QString::fromUtf8(name));
    // The qualification is needed: an unqualified writeFile would find the function being defined
    // here, which takes other arguments.
    TestSupport::writeFile(path, content);
    return path;
}
} // namespace

TEST(SitemapParser, ReadsARealSitemap)
{
    SitemapParser reader;
    reader.LoadFile(dataFile("sitemap.xml"));
    // Stops the test on an error, since the indexed reads below would throw on a short list and
    // hide the real cause.
    ASSERT_EQ(reader.LastError, 0);
    // Entries without a usable loc are dropped; a repeated loc is kept.
    ASSERT_EQ(reader.Count(), 5);
    EXPECT_EQ(reader.URLS.size(), 5);
    // The last entry repeats the loc of the first, so the same address is expected at both ends.
    EXPECT_EQ(s(reader.GetURL(4)), "http://www.example.com/");
    EXPECT_EQ(s(reader.FirstURL), "http://www.example.com/");

    const SitemapURLItem &first = reader.UrlItems(0);
    EXPECT_EQ(s(first.GetModificationDate()), "2024-01-02");
    EXPECT_EQ(s(first.GetFrequency()), "daily");
    // 0.8 has no exact binary form, so the comparison allows for rounding in the last places.
    EXPECT_FLOAT_EQ(first.GetPriority(), 0.8f);

    const SitemapURLItem &second = reader.UrlItems(1);
    // A bare "&" may not stand in XML text, so this address shows that the entities are decoded
    // before a URL is handed out.
    EXPECT_EQ(s(second.GetURL()), "http://www.example.com/catalog?item=12&desc=vacation_hawaii");
    // An entry can come without priority or date. That shows as kNoPriority and an empty string
    // and is no error, so callers must check for both before using the values.
    EXPECT_FLOAT_EQ(second.GetPriority(), SitemapURLItem::kNoPriority);
    EXPECT_EQ(s(second.GetModificationDate()), "");

    const SitemapURLItem &third = reader.UrlItems(2);
    EXPECT_EQ(s(third.GetURL()), "http://www.example.com/catalog?item=73&desc=vacation_new_zealand");
    EXPECT_EQ(s(third.GetModificationDate()), "2005-01-01");
    EXPECT_FLOAT_EQ(third.GetPriority(), 0.0f);

    EXPECT_EQ(s(reader.GetURL(3)), "http://www.example.com/it's");
    EXPECT_FLOAT_EQ(reader.UrlItems(3).GetPriority(), SitemapURLItem::kNoPriority);
    // With five entries the last valid index is 4, so 5 is the first one past the end. Indexes are
    // signed and checked at both ends, with an exception instead of an empty result.
    EXPECT_THROW(reader.GetURL(5), OutOfBoundsException);
    EXPECT_THROW(reader.UrlItems(-1), OutOfBoundsException);
}

TEST(SitemapParser, ReadsAUrlList)
{
    SitemapParser reader;
    reader.LoadFile(dataFile("list.txt"));
    EXPECT_EQ(reader.LastError, 0);
    QStringList urls;
    for (qint64 i = 0; i < reader.Count(); ++i)
        urls << reader.GetURL(i);
    // Joining the URLs lets one comparison catch a wrong count, a wrong order and a wrong address.
    EXPECT_EQ(urls.join(u' ').toStdString(),
        "http://example.com/a http://example.com/b http://example.com/c http://example.com/d");
    EXPECT_EQ(reader.TotalCount, 4);
    EXPECT_EQ(s(reader.FirstURL), "http://example.com/a");
    // A plain list carries no priorities, so its items report the same marker as a sitemap entry
    // without one.
    EXPECT_FLOAT_EQ(reader.UrlItems(0).GetPriority(), SitemapURLItem::kNoPriority);

    SitemapParser blankFirst;
    // The first line is empty and the second holds just spaces. Neither counts as an entry, so
    // FirstURL comes from the third line.
    blankFirst.LoadURLList(QStringLiteral("\n  \nhttp://example.com/x\n"));
    EXPECT_EQ(blankFirst.Count(), 1);
    EXPECT_EQ(s(blankFirst.FirstURL), "http://example.com/x");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SitemapParser withBom;
    // The three bytes of the UTF-8 byte order mark must not become part of the first URL. In the
    // literal, the "h" ends the last hex escape; a letter from "a" to "f" in its place would be
    // taken into it.
    withBom.LoadFile(writeFile(dir, "bom.txt", "\xEF\xBB\xBFhttp://example.com/b\n"));
    EXPECT_EQ(s(withBom.FirstURL), "http://example.com/b");
}

TEST(SitemapParser, ExtensionChoosesThePath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char *source, *name;
        // Zero means that the count is not compared and the row checks LastError alone.
        qint64 count;
    };
    // The upper-case names show that the extension is matched without regard to case: "UPPER.XML"
    // yields the five entries of the original.
    const Case cases[] = {
        {"sitemap.xml", "UPPER.XML", 5}, {"list.txt", "LIST.TXT", 4},
        {"list.txt", "list.xml", 0}, // a list in an xml file has no "<urlset"
        {"sitemap.xml", "noextension", 0}, // lines of XML that are no URLs, read as a list
    };
    for (const Case &c : cases) {
        SitemapParser reader;
        reader.LoadFile(copyAs(dir, c.source, c.name));
        EXPECT_EQ(reader.LastError, 0) << c.name;
        if (c.count) {
            EXPECT_EQ(reader.Count(), c.count) << c.name;
        }
    }
    // The same sitemap under a ".txt" name is read line by line, so its XML declaration becomes
    // the first URL. The extension decides, not the content, and a list line is not tested for
    // being an address.
    SitemapParser asList;
    asList.LoadFile(copyAs(dir, "sitemap.xml", "sitemap.txt"));
    EXPECT_EQ(s(asList.FirstURL), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

// Each kind of failure has a block of its own with a new parser, so no error or entry carries over
// from the one before.
TEST(SitemapParser, Failures)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        SitemapParser reader;
        reader.LoadFile(dir.filePath(QStringLiteral("missing.xml")));
        EXPECT_EQ(reader.LastError, SitemapParser::kFileMissing);
    }
    {
        SitemapParser reader;
        // A null path gives the same code as a file that does not exist.
        reader.LoadFile(QString());
        EXPECT_EQ(reader.LastError, SitemapParser::kFileMissing);
    }
    {
        // The folder exists, so it is not reported as missing; it just cannot be read as a file.
        // Its ".xml" ending keeps the extension from being the reason.
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.xml")));
        SitemapParser reader;
        reader.LoadFile(dir.filePath(QStringLiteral("folder.xml")));
        EXPECT_EQ(reader.LastError, SitemapParser::kNoTextStream);
    }
    {
        SitemapParser reader;
        // The first entry is complete and the fault, a "url" closed by "urlx", comes in the
        // second. The finished entry is dropped too, so a caller never sees part of a broken
        // sitemap.
        reader.LoadFile(writeFile(dir, "broken.xml",
            "<urlset><url><loc>http://e.com/a</loc></url>\n<url><loc>http://e.com/b</loc></urlx></urlset>"));
        EXPECT_EQ(reader.LastError, SitemapParser::kMalformedXml);
        EXPECT_EQ(reader.Count(), 0);
        EXPECT_TRUE(reader.URLS.isEmpty());
        EXPECT_EQ(s(reader.FirstURL), "");
        // The message is compared as spelled here, so the wording in the parser and this line must
        // change together.
        EXPECT_TRUE(reader.LastErrorMessage.startsWith(QStringLiteral("An error occured while loading")));
        EXPECT_TRUE(reader.LastErrorMessage.contains(QStringLiteral(":2:")));
    }
    {
        SitemapParser reader;
        // A sitemap index is well-formed but has no "urlset". It loads without error and without
        // entries, and the loc inside it is not mistaken for a page.
        reader.LoadFile(writeFile(
            dir, "index.xml", "<sitemapindex><sitemap><loc>http://e.com/s.xml</loc></sitemap></sitemapindex>"));
        EXPECT_EQ(reader.LastError, 0);
        EXPECT_EQ(reader.Count(), 0);
        EXPECT_EQ(s(reader.FirstURL), "");
    }
    {
        SitemapParser reader;
        // XML names are case-sensitive, yet the parser accepts the sitemap elements in upper case.
        reader.LoadString(
            QStringLiteral("<URLSET><URL><LOC>http://e.com/a</LOC><PRIORITY>1</PRIORITY></URL></URLSET>"));
        EXPECT_EQ(reader.Count(), 1);
        EXPECT_FLOAT_EQ(reader.UrlItems(0).GetPriority(), 1.0f);
    }
    {
        // The XML reader needs the square of an element's attributes: a
        // hostile file is refused before it reads it.
        QString attributes;
        // The names a0, a1 and so on all differ, since a repeated attribute is malformed by itself
        // and would give the same error code for another reason.
        for (int i = 0; i < 200000; ++i)
            attributes += u" a" + QString::number(i) + u"=''";
        SitemapParser reader;
        reader.LoadString(u"<urlset><url" + attributes + u"><loc>http://e.com/a</loc></url></urlset>");
        EXPECT_EQ(reader.LastError, SitemapParser::kMalformedXml);
        EXPECT_EQ(reader.Count(), 0);
        EXPECT_TRUE(reader.LastErrorMessage.contains(u"attributes"));
    }
}

// A file is read in pieces: what a piece boundary cuts reads as if whole.
TEST(SitemapParser, AFileReadInPiecesReadsAsAWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<urlset>";
    QByteArray list;
    for (int i = 0; i < 5000; ++i) {
        // The "é" takes two bytes in UTF-8, so a boundary may fall inside a character as well as
        // inside a tag or an entity.
        const QByteArray url = "http://example.com/p\xC3\xA9" + QByteArray::number(i) + ".html";
        // The remainder plus one stays between 1 and 9, so the "0" before it always makes a valid
        // two-digit day: i = 8 gives "09" and i = 9 gives "01".
        xml += "<url><loc>" + url + "&amp;x</loc><lastmod>2024-01-0" + QByteArray::number(i % 9 + 1) +
            "</lastmod><changefreq>weekly</changefreq><priority>0.5</priority></url>\n";
        // Odd lines end in "\r\n" and even ones in "\n", so a carriage return left on a URL would
        // show.
        list += url + (i % 2 ? "\r\n" : "\n");
    }
    xml += "</urlset>\n";
    // Makes sure the input still spans several pieces of 64 KiB if someone shortens it. An entry
    // takes over 140 bytes, so 5000 of them come to roughly 700 KB.
    ASSERT_GT(xml.size(), 4 * 64 * 1024);

    SitemapParser fromFile;
    fromFile.LoadFile(writeFile(dir, "big.xml", xml));
    // Loading the same text in one go gives the yardstick for the file read in pieces.
    SitemapParser fromText;
    fromText.LoadString(QString::fromUtf8(xml));
    ASSERT_EQ(fromFile.LastError, 0) << qPrintable(fromFile.LastErrorMessage);
    ASSERT_EQ(fromFile.Count(), 5000);
    ASSERT_EQ(fromText.Count(), 5000);
    // Steps of 499 take eleven samples from 0 to 4990, spread over the file and with differing
    // dates.
    for (qint64 i = 0; i < 5000; i += 499) {
        EXPECT_EQ(fromFile.GetURL(i), fromText.GetURL(i));
        EXPECT_EQ(fromFile.UrlItems(i).GetModificationDate(), fromText.UrlItems(i).GetModificationDate());
    }
    EXPECT_EQ(s(fromFile.GetURL(4999)), "http://example.com/p\u00e94999.html&x");

    SitemapParser lines;
    lines.LoadFile(writeFile(dir, "big.txt", list));
    ASSERT_EQ(lines.Count(), 5000);
    EXPECT_EQ(s(lines.GetURL(1)), "http://example.com/p\u00e91.html");
    EXPECT_EQ(s(lines.GetURL(4999)), "http://example.com/p\u00e94999.html");

    // "<urlset" cut by a piece boundary still makes the file a sitemap.
    const QByteArray cut =
        QByteArray(64 * 1024 - 3, ' ') + "<urlset><url><loc>http://example.com/a</loc></url></urlset>";
    // The 65533 spaces leave room for three more bytes in the first 64 KiB, so that piece ends in
    // "<ur" and the next begins with "lset".
    SitemapParser across;
    across.LoadFile(writeFile(dir, "cut.xml", cut));
    EXPECT_EQ(across.LastError, 0);
    // This check carries the test: an xml file in which no "<urlset" is found also loads with
    // LastError 0, but without entries.
    EXPECT_EQ(s(across.FirstURL), "http://example.com/a");
}

// What the reader refuses, it names, with the reason for the user.
TEST(SitemapParser, RefusedFilesSayWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Larger than any sitemap: refused before a byte is read (a sparse file).
    QFile huge(dir.filePath(s("huge.xml")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte over the limit is enough. Growing the file with resize writes no data, so the test
    // stays quick.
    ASSERT_TRUE(huge.resize(SitemapParser::kMaxFileBytes + 1));
    huge.close();
    QString attributes;
    for (int i = 0; i < 40000; ++i)
        attributes += u" a" + QString::number(i) + u"=''";
    // The data contains zero bytes, so the length is given; without it QByteArray would stop at
    // the first of them.
    const QByteArray gzip("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xcb\x48\xcd\xc9\xc9\x07\x00", 17);
    // The files are written while the table is built. Both gzip rows hold the same bytes, because
    // compression has to be noticed on the XML path and on the list path alike. The last column is
    // a part of the message that tells apart rows with the same error code.
    const struct {
        QString file;
        qint64 error;
        const char *says;
    } cases[] = {
        {huge.fileName(), SitemapParser::kTooLarge, "100 MB"},
        {writeFile(dir, "gz.xml", gzip), SitemapParser::kCompressed, "compressed"},
        {writeFile(dir, "gz.txt", gzip), SitemapParser::kCompressed, "compressed"},
        {writeFile(dir, "attributes.xml",
             (u"<urlset><url" + attributes + u"><loc>http://e.com/a</loc></url></urlset>").toUtf8()),
            SitemapParser::kMalformedXml, "attributes"},
        {writeFile(dir, "open.xml", "<urlset><url><loc>http://e.com/a</loc></url>"), SitemapParser::kMalformedXml,
            "Premature end"},
    };
    for (const auto &c : cases) {
        SitemapParser reader;
        reader.LoadFile(c.file);
        EXPECT_EQ(reader.LastError, c.error) << qPrintable(c.file);
        EXPECT_TRUE(reader.LastErrorMessage.contains(s(c.says))) << qPrintable(reader.LastErrorMessage);
        EXPECT_EQ(reader.Count(), 0);
        EXPECT_TRUE(reader.URLS.isEmpty());
    }
    // A FIFO at the path is not waited on.
    const QByteArray fifo = QFile::encodeName(dir.filePath(s("fifo.xml")));
    // mkfifo takes a path in bytes, hence the encoding before it and the decoding for LoadFile.
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    SitemapParser reader;
    // Opening a FIFO for reading normally blocks until a writer appears, and there is none here,
    // so a parser that simply opened the path would hang the test instead of failing it.
    reader.LoadFile(QFile::decodeName(fifo));
    EXPECT_EQ(reader.LastError, SitemapParser::kNoTextStream);
    EXPECT_TRUE(reader.LastErrorMessage.contains(s("not a regular file"))) << qPrintable(reader.LastErrorMessage);
}

// Reads the number at the start of a text, after any leading space, and ignores what follows: "
// 0.5x" gives 0.5. An exponent counts when digits follow it, so "1e-1" is 0.1 but "2e" is 2. Text
// without a number gives 0, which a caller cannot tell from a written zero.
TEST(SitemapURLItem, LeadingNumber)
{
    struct Case {
        const char16_t *text;
        float expected;
    };
    const Case cases[] = {
        {u"0.8", 0.8f},
        {u" 0.5x", 0.5f},
        {u"1", 1.0f},
        {u".3", 0.3f},
        {u"-2", -2.0f},
        {u"high", 0.0f},
        {u"", 0.0f},
        {u"1e-1", 0.1f},
        {u"2e", 2.0f},
        {u".", 0.0f},
    };
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(SitemapURLItem::leadingNumber(QString::fromUtf16(c.text)), c.expected)
            << s(QString::fromUtf16(c.text));
}

// Both addresses differ just in case and so share one key: the second AddUrl replaces the first
// item, and the count stays 1. Fetching an item also takes it out of the store, so the second
// request for the same URL comes back empty.
TEST(MetaStorage, HandsEachItemOutOnce)
{
    MetaStorage storage;
    SitemapURLItem first;
    first.SetFrequency(QStringLiteral("daily"));
    SitemapURLItem second;
    second.SetFrequency(QStringLiteral("weekly"));
    storage.AddUrl(QStringLiteral("http://e.com/A"), first);
    storage.AddUrl(QStringLiteral("http://E.com/a"), second);
    EXPECT_EQ(storage.count(), 1);
    const std::optional<SitemapURLItem> item = storage.GetURLItem(QStringLiteral("http://e.com/a"));
    // Reading through an empty optional is undefined, so the test has to stop here if nothing was
    // found.
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(s(item->GetFrequency()), "weekly");
    EXPECT_FALSE(storage.GetURLItem(QStringLiteral("http://e.com/a")).has_value());
}

// The parameter may stand anywhere after the type, with its name in any case and spaces around the
// "=". Quotes are taken off the value, whose own case is kept. A semicolon inside quotes does not
// separate parameters, so the "charset=x" within the title is passed over and "koi8-r" is found. A
// missing parameter and an empty value both give an empty string.
TEST(HTTPCharset, ReadsTheCharsetParameter)
{
    struct Case {
        const char16_t *header, *expected;
    };
    const Case cases[] = {
        {u"text/html; charset=ISO-8859-1", u"ISO-8859-1"},
        {u"text/html;charset=\"utf-8\"", u"utf-8"},
        {u"text/html; Charset = utf-8 ; format=flowed", u"utf-8"},
        {u"text/html; format=flowed; charset=windows-1252", u"windows-1252"},
        {u"text/html; title=\"a;charset=x\"; charset=koi8-r", u"koi8-r"},
        {u"text/html", u""},
        {u"text/html; charset=", u""},
        {u"", u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(s(HTTPCharset::fromContentType(QString::fromUtf16(c.header))), s(QString::fromUtf16(c.expected)))
            << s(QString::fromUtf16(c.header));
}
