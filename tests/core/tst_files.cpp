/*
 * Checks the file helpers against real files in temporary folders, and the text helpers against
 * tables of input and expected output. The charset tests feed small HTML pages to
 * FileCommands::GuessHTMLFileEncoding and tell a charset that was read from the page apart from
 * the fallback passed in. One of them checks the tag search against a regular expression. The last
 * test covers the Encodings lookup and decoding.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "core/Encodings.h"
#include "core/FileCommands.h"
#include "core/RBAlias.h"
#include "platform/RuntimeException.h"
#include "platform/SpecialFolders.h"

namespace
{
// Creates the file and hands its path back, so that a test can create and name it in one
// expression. Folders on the way, such as the "a" of a/b.txt, come into being with it.
QString makeFile(const QString &path)
{
    TestSupport::writeFile(path);
    return path;
}
} // namespace

TEST(FileCommands, NamesAndExtensions)
{
    struct Case {
        const char *name;
        const char *extension;
        const char *withoutExtension;
    };
    // The last dot splits the name, so archive.tar.gz keeps archive.tar. A dot at the end yields
    // no extension and stays in the name, while .htaccess is all extension and leaves an empty
    // name.
    const Case cases[] = {
        {"archive.tar.gz", "gz", "archive.tar"},
        {"README", "", "README"},
        {"name.", "", "name."},
        {".htaccess", "htaccess", ""},
        {"notes.markdown2024", "markdown2024", "notes"},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(FileCommands::ExtractExtension(name), QString::fromUtf8(c.extension)) << c.name;
        EXPECT_EQ(FileCommands::NameWithoutExtension(name), QString::fromUtf8(c.withoutExtension)) << c.name;
    }
    // The overload that takes a QFileInfo is stricter than the one that takes a name: markdown2024
    // comes out empty here, though the table above gets it whole.
    EXPECT_EQ(FileCommands::ExtractExtension(QFileInfo(QStringLiteral("/x/notes.markdown2024"))), QString());
    EXPECT_EQ(FileCommands::ExtractExtension(QFileInfo(QStringLiteral("/x/a.php5"))), QStringLiteral("php5"));
    EXPECT_EQ(FileCommands::ExtractExtension(QFileInfo()), QString());
    EXPECT_EQ(FileCommands::NameWithoutExtension(QFileInfo(QStringLiteral("/x/a.b.c"))), QStringLiteral("a.b"));
    // A QFileInfo without a file has an empty extension, but asking for its name without extension
    // throws.
    EXPECT_THROW(FileCommands::NameWithoutExtension(QFileInfo()), NilObjectException);
}

TEST(FileCommands, SizesAndTruncation)
{
    struct Case {
        double bytes;
        const char *text;
    };
    // Kilobytes are cut to whole numbers and larger units to two decimals. 1536 / 1024 is 1.5 and
    // shows as 1 K, while 1500000 / 1048576 is 1.4305 and shows as 1.43 MB. Zeros at the end are
    // dropped, hence 4.7 MB and not 4.70 MB.
    const Case cases[] = {
        {512, "512 b"},
        {1023, "1023 b"},
        {1024, "1 K"},
        {1536, "1 K"},
        {1048576, "1 MB"},
        {1500000, "1.43 MB"},
        {4928307.2, "4.7 MB"},
        {5.0 * 1073741824.0, "5 GB"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileCommands::FormatFileSize(c.bytes).toStdString(), c.text);
    // Digits are cut off, not rounded: 3.999 gives 3.99, and -2.5 moves toward zero to -2. A whole
    // number gets no padding zeros, whatever number of digits is asked for.
    EXPECT_EQ(FileCommands::Trunc(3.999, 2), QStringLiteral("3.99"));
    EXPECT_EQ(FileCommands::Trunc(-2.5, 0), QStringLiteral("-2"));
    EXPECT_EQ(FileCommands::Trunc(7, 3), QStringLiteral("7"));
}

TEST(FileCommands, ErrorTexts)
{
    // Two ranges of numbers lead to the same texts: -35 and 101 name one error, as do -41 and 103.
    // A number in neither range gets a text that repeats it, sign included.
    EXPECT_EQ(FileCommands::GetFileSystemError(-35), FileCommands::GetFileSystemError(101));
    EXPECT_EQ(FileCommands::GetFileSystemError(-41), FileCommands::GetFileSystemError(103));
    EXPECT_EQ(FileCommands::GetFileSystemErrorMsg(-37), FileCommands::GetFileSystemError(105));
    EXPECT_EQ(FileCommands::GetFileSystemError(7), QStringLiteral("Unknown error: 7"));
    EXPECT_EQ(FileCommands::GetFileSystemError(-99), QStringLiteral("Unknown error: -99"));
    EXPECT_EQ(FileCommands::GetFileSystemError(-10),
        FileCommands::kMakeSureTheFolderYouAreCopyingTheFilesToIsOnTheSameVolumeAsTheSourceFolder());
}

TEST(FileCommands, PathsAndComparison)
{
    QTemporaryDir dir;
    const QString file = makeFile(dir.filePath(QStringLiteral("a/b.txt")));
    EXPECT_FALSE(FileCommands::FileIsOK(QString()));
    EXPECT_TRUE(FileCommands::FileIsOK(file));
    EXPECT_EQ(FileCommands::GetDisplayPath(file), QFileInfo(file).absoluteFilePath());
    // A folder's display path ends in a slash even when the path passed in has none; a file's
    // path, checked just above, gets none.
    EXPECT_EQ(FileCommands::GetDisplayPath(dir.filePath(QStringLiteral("a"))), dir.filePath(QStringLiteral("a/")));
    // The long path uses colons where the system uses slashes, the leading one included, so /tmp/x
    // becomes :tmp:x.
    QString colons = QFileInfo(file).absoluteFilePath();
    colons.replace(u'/', u':');
    EXPECT_EQ(FileCommands::GetLongAbsolutePath(file), colons);
    EXPECT_THROW(FileCommands::GetDisplayPath(QString()), NilObjectException);

    // The detour through a/.. names the same file, so comparing the two strings as they stand
    // would give the wrong answer.
    EXPECT_TRUE(FileCommands::Equal(file, dir.filePath(QStringLiteral("a/../a/b.txt"))));
    EXPECT_FALSE(FileCommands::Equal(file, dir.filePath(QStringLiteral("a/c.txt"))));
    // Two empty paths name no file and therefore don't count as equal, although the strings are
    // the same.
    EXPECT_FALSE(FileCommands::Equal(QString(), QString()));

    // One object goes through its states in order: unset it resolves to an empty path, a missing
    // target is refused, and after that refusal it still accepts an existing file.
    RBAlias alias;
    EXPECT_TRUE(alias.ResolveAlias().isEmpty());
    EXPECT_FALSE(alias.CreateAlias(dir.filePath(QStringLiteral("missing"))));
    EXPECT_TRUE(alias.CreateAlias(file));
    EXPECT_EQ(alias.ResolveAlias(), QFileInfo(file).absoluteFilePath());
}

TEST(FileCommands, TemporaryFolderIsPrivate)
{
    const QString folder = FileCommands::GetApplicationTemporaryFolder(QStringLiteral("Update"));
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(folder.startsWith(SpecialFolders::temporary()));
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &st), 0);
    // The mask keeps the nine permission bits and drops the file type that st_mode also carries.
    // 0700 leaves the folder to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Asking again for the same name returns the folder that already exists instead of making
    // another.
    EXPECT_EQ(FileCommands::GetApplicationTemporaryFolder(QStringLiteral("Update")), folder);
    // A name that climbs out of the temporary folder, or an empty one, must throw before it can be
    // used as a path.
    for (const QString &bad : {QStringLiteral("../x"), QStringLiteral(".."), QString()})
        EXPECT_THROW(FileCommands::GetApplicationTemporaryFolder(bad), NilObjectException);
}

TEST(FileCommands, MoveToTrashKeepsTheNameInPlace)
{
    QTemporaryDir dir;
    EXPECT_FALSE(FileCommands::MoveToTrash(QString()));
    EXPECT_FALSE(FileCommands::MoveToTrash(dir.filePath(QStringLiteral("missing.txt"))));
    // Two files of one name: the second must not be renamed beside the user's files.
    for (int i = 0; i < 2; ++i) {
        const QString file = makeFile(dir.filePath(QStringLiteral("same.txt")));
        // Moving to the trash depends on the desktop, so a refusal skips the test instead of
        // failing it. The skip leaves the test function at once, and the temporary folder is
        // removed with it.
        if (!FileCommands::MoveToTrash(file))
            GTEST_SKIP() << "no desktop trash here";
        EXPECT_FALSE(QFileInfo::exists(file));
        // Counts what is left in the folder, since a file renamed in place would pass the check
        // above. The second round is the telling one, because the trash then already holds a
        // same.txt.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
    }
}

TEST(FileCommands, GuessHTMLFileEncoding)
{
    // No page in the table names this charset, so getting it back can only mean that the fallback
    // was used.
    const QByteArray fallback = "ISO-8859-2";
    struct Case {
        const char *html;
        const char *expected; // nullptr: the fallback
    };
    // The first Content-Type tag that names a charset decides, even if the name is unknown:
    // nonsense-9 gives the fallback although a valid tag follows. A refresh tag is passed over,
    // and a tag inside an HTML comment counts. Without quotes the content value ends at the space,
    // so the charset after it isn't part of it. Text after the charset name also leads to the
    // fallback. The name comes back spelled as in the page.
    const Case cases[] = {
        {R"(<html><head><meta http-equiv="Content-Type" content="text/html; charset=ISO-8859-1"></head>)",
            "ISO-8859-1"},
        {R"(<META CONTENT='text/html; charset=windows-1252' HTTP-EQUIV='content-type'>)", "windows-1252"},
        {"<meta\n http-equiv=Content-Type\tcontent=\"text/html; charset = utf-8\">", "utf-8"},
        {R"(<meta http-equiv="Content-Type" content="text/html; charset=nonsense-9"><meta http-equiv="Content-Type" content="text/html; charset=UTF-8">)",
            nullptr},
        {R"(<meta charset="utf-8">)", nullptr},
        {R"(<meta http-equiv="refresh" content="0; url=x"><meta http-equiv="content-type" content="text/html;charset=koi8-r">)",
            "koi8-r"},
        {R"(<!-- <meta http-equiv="Content-Type" content="text/html; charset=ISO-8859-15"> --><meta http-equiv="Content-Type" content="text/html; charset=UTF-8">)",
            "ISO-8859-15"},
        {R"(<meta http-equiv=Content-Type content=text/html; charset=utf-8>)", nullptr},
        {R"(<meta http-equiv="Content-Type" content="text/html">)", nullptr},
        {R"(<meta http-equiv="Content-Type" content="text/html; charset=utf-8; x=y">)", nullptr},
        {R"(<meta http-equiv="Content-Type" content="text/html; charset=UTF-8//TRANSLIT">)", nullptr},
        {"", nullptr},
    };
    for (const Case &c : cases) {
        const QByteArray got = FileCommands::GuessHTMLFileEncoding(QByteArray(c.html), fallback);
        EXPECT_EQ(got, c.expected ? QByteArray(c.expected) : fallback) << c.html;
    }
    // With an empty fallback and no tag to read, the answer is UTF-8 and not an empty name.
    EXPECT_EQ(FileCommands::GuessHTMLFileEncoding("<p>", QByteArray()), QByteArray("UTF-8"));

    QByteArray many;
    // Twenty thousand tags of 27 bytes make a page of 540,000 bytes in which no tag decides, so
    // the search has to run to the end.
    for (int i = 0; i < 20000; ++i)
        many += "<meta name=\"x\" content=\"y\">";
    EXPECT_EQ(FileCommands::GuessHTMLFileEncoding(many, fallback), fallback);
}

// Meta tags without an http-equiv attribute are passed over unparsed; one
// that only mentions the word elsewhere, or in another name, still is not it.
TEST(FileCommands, GuessHTMLFileEncodingPassesOverOtherMetaTags)
{
    const QByteArray fallback = "ISO-8859-2";
    struct Case {
        const char *html;
        const char *expected; // nullptr: the fallback
    };
    // The attribute name must match as a whole, in any letter case: http-equiv as the value of
    // name, data-http-equiv and http-equi don't count. The last page stops inside the tag, so the
    // search must end with the text.
    const Case cases[] = {
        {R"(<meta charset="utf-8"><meta name=viewport content=x><meta HTTP-Equiv="Content-Type" content="text/html; charset=koi8-r">)",
            "koi8-r"},
        {R"(<meta name="http-equiv" content="text/html; charset=koi8-r"><meta http-equiv=Content-Type content="text/html; charset=windows-1251">)",
            "windows-1251"},
        {R"(<meta data-http-equiv="Content-Type" content="text/html; charset=koi8-r">)", nullptr},
        {R"(<meta http-equi="Content-Type" content="text/html; charset=koi8-r">)", nullptr},
        {"<meta http-equiv", nullptr},
    };
    for (const Case &c : cases) {
        const QByteArray got = FileCommands::GuessHTMLFileEncoding(QByteArray(c.html), fallback);
        EXPECT_EQ(got, c.expected ? QByteArray(c.expected) : fallback) << c.html;
    }
}

// The tag search is a plain byte scan; it must find the tags that the
// expression "<meta[^>]*>" (any letter case) finds.
TEST(FileCommands, GuessHTMLFileEncodingFindsMetaTagsLikeTheExpression)
{
    // Finds the tags with the expression and asks the function under test about one tag at a time.
    // Both sides therefore share the reading of a tag, and a difference between them comes from
    // finding the tags.
    const auto reference = [](const QByteArray &html, const QByteArray &fallback) {
        static const QRegularExpression metaTag(
            QStringLiteral("<meta[^>]*>"), QRegularExpression::CaseInsensitiveOption);
        // Latin-1 maps each byte to one character and back, so bytes above 0x7F reach the function
        // unchanged when the tag is converted again.
        QRegularExpressionMatchIterator it = metaTag.globalMatch(QString::fromLatin1(html));
        while (it.hasNext()) {
            const QString tag = it.next().captured(0);
            // Every deciding tag below names a known charset, so the first tag
            // whose own answer is not the fallback decides.
            const QByteArray alone = FileCommands::GuessHTMLFileEncoding(tag.toLatin1(), fallback);
            if (alone != fallback)
                return alone;
        }
        return fallback;
    };
    const QByteArray fallback = "ISO-8859-2";
    // The pages vary letter case, white space, missing ends and angle brackets inside quotes,
    // where the first > ends the tag regardless. The literal is split after \xb5 because the e
    // that follows is a hex digit and would become part of the escape.
    const char *const pages[] = {
        "<META HTTP-EQUIV=content-type CONTENT='text/html; charset=koi8-r'>",
        "<MeTa\thttp-equiv = \"Content-Type\"\r\n content =\"text/html; charset=windows-1251\">",
        "<meta",
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\"",
        "<met http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">",
        "<<meta>><meta http-equiv=Content-Type content=text/html;charset=koi8-r>",
        "<meta name=a content=\"<meta http-equiv=Content-Type content=text/html;charset=koi8-r>\">",
        "<p title='x>'><meta http-equiv = Content-Type content = \"a=koi8-r\"><meta>",
        "<\xb5"
        "eta http-equiv=Content-Type content=text/html;charset=koi8-r>",
        "<meta\xe9"
        " http-equiv=Content-Type content=text/html;charset=koi8-r>",
    };
    for (const char *page : pages) {
        const QByteArray html(page);
        EXPECT_EQ(FileCommands::GuessHTMLFileEncoding(html, fallback), reference(html, fallback)) << page;
    }
}

TEST(Encodings, LookupAndDecode)
{
    // A known name is returned in the spelling given, and an unknown or empty one gives an empty
    // array, which callers can test for.
    EXPECT_EQ(Encodings::GetInternetTextEncoding("utf-8"), QByteArray("utf-8"));
    EXPECT_EQ(Encodings::GetInternetTextEncoding("Shift_JIS"), QByteArray("Shift_JIS"));
    EXPECT_TRUE(Encodings::GetInternetTextEncoding("").isEmpty());
    EXPECT_TRUE(Encodings::GetInternetTextEncoding("no-such-charset").isEmpty());
    EXPECT_EQ(Encodings::ToUnicode("caf\xe9", "ISO-8859-1"), QStringLiteral("café"));
    // Byte 0xA4 tells ISO-8859-15 from ISO-8859-1, where it is the general currency sign and not
    // the euro.
    EXPECT_EQ(Encodings::ToUnicode("\xa4", "ISO-8859-15"), QStringLiteral("€"));
    // The literal is split because b is a hex digit and would otherwise extend the \xff escape.
    EXPECT_EQ(Encodings::ToUnicode("a\xff"
                                   "b",
                  "windows-1251"),
        QStringLiteral("aяb"));
    // An unknown charset name doesn't fail: the bytes are decoded as UTF-8, in which these three
    // are the euro sign.
    EXPECT_EQ(Encodings::ToUnicode("\xe2\x82\xac", "bogus"), QStringLiteral("€"));
    // A byte that Shift_JIS doesn't define becomes one U+FFFD, and the b after it must survive.
    EXPECT_EQ(Encodings::ToUnicode("a\xff"
                                   "b",
                  "Shift_JIS"),
        QStringLiteral("a\uFFFDb"));
    // 0x81 opens a two-byte character that never gets its second byte. The cut-off character must
    // show as U+FFFD and not vanish.
    EXPECT_EQ(Encodings::ToUnicode("a\x81", "Shift_JIS"), QStringLiteral("a\uFFFD"));
}
