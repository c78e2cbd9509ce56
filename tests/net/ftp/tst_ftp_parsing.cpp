// Replies, commands, remote paths and directory listings: text in, values out.

#include <gtest/gtest.h>

#include "EventLog.h"

#include "net/ftp/FTPCommand.h"
#include "net/ftp/FTPListing.h"
#include "net/ftp/FTPModule.h"
#include "net/ftp/FTPResponse.h"
#include "net/ftp/TransferSocket.h"

namespace
{
struct ReplyCase {
    const char *line;
    qint64 code;
    bool partial;
    const char *message;
};

class ReplyParse : public testing::TestWithParam<ReplyCase>
{
};

TEST_P(ReplyParse, ReadsCodePartialAndMessage)
{
    const ReplyCase &c = GetParam();
    const FTPResponse reply(QString::fromUtf8(c.line));
    EXPECT_EQ(reply.Code(), c.code);
    EXPECT_EQ(reply.Partial(), c.partial);
    EXPECT_EQ(reply.Message(), QString::fromUtf8(c.message));
}

// A reply is final when a blank follows the three digits, and partial after "-". "226" with
// nothing behind it keeps its code but counts as partial. Without three leading digits, as in "12
// short", the code is 0 and the message is the whole line, indentation included.
INSTANTIATE_TEST_SUITE_P(Lines, ReplyParse,
    testing::Values(ReplyCase {"230 Logged in", 230, false, "Logged in"},
        ReplyCase {"230-Welcome", 230, true, "Welcome"}, ReplyCase {"  indented text", 0, true, "  indented text"},
        ReplyCase {"abc def", 0, true, "abc def"}, ReplyCase {"226", 226, true, ""},
        ReplyCase {"257 \"/a b\" created", 257, false, "\"/a b\" created"},
        ReplyCase {"12 short", 0, true, "12 short"}));

// The separator must survive parsing: "230-Welcome" has to come back with its "-", not with a
// blank.
TEST(FTPResponseText, GivesTheLineBack)
{
    for (const char *line : {"230 Logged in", "230-Welcome", "plain text"})
        EXPECT_EQ(FTPResponse(QString::fromUtf8(line)).Text(), QString::fromUtf8(line));
}

TEST(FTPCommandText, ConstructorsAndParse)
{
    EXPECT_EQ(FTPCommand(QStringLiteral("PWD"), true).Text(), QStringLiteral("PWD"));
    EXPECT_FALSE(FTPCommand(QStringLiteral("PWD"), true).HasParameter());
    EXPECT_EQ(FTPCommand(QStringLiteral("PBSZ"), qint64(0)).Text(), QStringLiteral("PBSZ 0"));
    // Too large for 32 bits, so this fails if a restart offset is narrowed anywhere on its way
    // through the command.
    EXPECT_EQ(FTPCommand(QStringLiteral("REST"), qint64(123456789012)).Numeric(), 123456789012);

    FTPCommand parsed;
    parsed.Parse(QStringLiteral("SITE CHMOD 755 /x.txt"));
    EXPECT_EQ(parsed.Command(), QStringLiteral("SITE"));
    EXPECT_EQ(parsed.Parameter(), QStringLiteral("CHMOD 755 /x.txt"));
    // Parse puts just the first word into the command, while this constructor gets two words
    // there; the line to send must be the same either way.
    EXPECT_EQ(parsed.Text(), FTPCommand(QStringLiteral("SITE CHMOD"), QStringLiteral("755 /x.txt")).Text());
    // Parsing an empty text must also clear the command and parameter left by the parse before.
    parsed.Parse(QString());
    EXPECT_TRUE(parsed.Command().isEmpty());
    EXPECT_FALSE(parsed.HasParameter());

    // Numeric reads the leading digits and stops at the first other character: "12abc" gives 12,
    // "7.9" gives 7 without rounding, and no digits at all give 0.
    EXPECT_EQ(FTPCommand(QStringLiteral("X"), QStringLiteral("12abc")).Numeric(), 12);
    EXPECT_EQ(FTPCommand(QStringLiteral("X"), QStringLiteral("abc")).Numeric(), 0);
    EXPECT_EQ(FTPCommand(QStringLiteral("X"), QStringLiteral("7.9")).Numeric(), 7);
}

// One call of a path helper: `function` selects it in runPath, and `b` is left empty where the
// helper takes one argument.
struct PathCase {
    const char *function;
    const char *a;
    const char *b;
    const char *expected;
};

// Turns a table row into a call and the result into text, with yes and no for the boolean helpers,
// so a single table can cover them all.
QString runPath(const PathCase &c)
{
    const QString a = QString::fromUtf8(c.a);
    const QString b = QString::fromUtf8(c.b);
    const QString f = QString::fromUtf8(c.function);
    if (f == QLatin1String("Parent"))
        return FTPModule::ParentDirectory(a, b);
    if (f == QLatin1String("Absolute"))
        return FTPModule::RelativeToAbsolute(a, b);
    if (f == QLatin1String("Name"))
        return FTPModule::NameFromPath(a);
    if (f == QLatin1String("Directory"))
        return FTPModule::DirectoryFromResponse(a);
    if (f == QLatin1String("Combine"))
        return FTPModule::CombinePaths(a, b);
    if (f == QLatin1String("UrlPath"))
        return FTPModule::GetFilePathFromFullURL(a);
    if (f == QLatin1String("After"))
        return FTPModule::GetAfter(a, b);
    if (f == QLatin1String("Match"))
        return FTPModule::MatchDirectory(a, b) ? QStringLiteral("yes") : QStringLiteral("no");
    if (f == QLatin1String("Text"))
        return FTPModule::IsTextFile(a) ? QStringLiteral("yes") : QStringLiteral("no");
    // No row expects "?", so a misspelt function name fails its case instead of passing unnoticed.
    return QStringLiteral("?");
}

class PathHelpers : public testing::TestWithParam<PathCase>
{
};

TEST_P(PathHelpers, Compute)
{
    EXPECT_EQ(runPath(GetParam()), QString::fromUtf8(GetParam().expected))
        << GetParam().function << "(" << GetParam().a << ", " << GetParam().b << ")";
}

// Some rows pin down edges. Parent resolves a relative path against its second argument, so "a/b"
// in "/home" gives "/home/a", and returns that argument itself for "/" or an empty path. Directory
// ends at the second quote even where quotes are doubled, which leaves "/a ", and gives nothing
// for a single quote. Match overlooks one trailing slash but not two. Text judges by what follows
// the last dot, in either case, or by the whole name if there is no dot, hence "sh".
INSTANTIATE_TEST_SUITE_P(Table, PathHelpers,
    testing::Values(PathCase {"Parent", "/a/b/c", "/x", "/a/b"}, PathCase {"Parent", "/a/b/", "/x", "/a"},
        PathCase {"Parent", "/a", "/x", "/"}, PathCase {"Parent", "a/b", "/home", "/home/a"},
        PathCase {"Parent", "a", "/home", "/home"}, PathCase {"Parent", "/", "/home", "/home"},
        PathCase {"Parent", "", "/home", "/home"}, PathCase {"Absolute", "/home", "x", "/home/x"},
        PathCase {"Absolute", "/home/", "x", "/home/x"}, PathCase {"Absolute", "/home", "/x", "/x"},
        PathCase {"Absolute", "", "x", "/x"}, PathCase {"Name", "/a/b.txt", "", "b.txt"},
        PathCase {"Name", "/a/b/", "", "b"}, PathCase {"Name", "/", "", ""},
        PathCase {"Directory", "\"/home/user\" is current", "", "/home/user"},
        PathCase {"Directory", "/home/user is current", "", "/home/user"},
        PathCase {"Directory", "only \"one quote", "", ""},
        PathCase {"Directory", "\"/a \"\"q\"\" b\" created", "", "/a "},
        PathCase {"Combine", "ftp://host/", "/pub", "ftp://host/pub"},
        PathCase {"Combine", "ftp://host", "pub", "ftp://host/pub"}, PathCase {"Combine", "/a/", "", "/a/"},
        PathCase {"UrlPath", "ftp://host/dir/file.xml", "", "dir/file.xml"}, PathCase {"UrlPath", "ftp://host", "", ""},
        PathCase {"After", "ftp://host", "://", "host"}, PathCase {"After", "abc/", "/", ""},
        PathCase {"Match", "/a/", "/a", "yes"}, PathCase {"Match", "/a//", "/a", "no"},
        PathCase {"Match", "/", "", "yes"},
        // Remote paths compare with case: /Pub and /pub are two directories.
        PathCase {"Match", "/Pub", "/pub", "no"}, PathCase {"Text", "index.HTML", "", "yes"},
        PathCase {"Text", "/cgi-bin/run.py", "", "yes"}, PathCase {"Text", "archive.tar.gz", "", "no"},
        PathCase {"Text", "README", "", "no"}, PathCase {"Text", "sh", "", "yes"}, PathCase {"Text", "name.", "", "no"},
        PathCase {"Text", "/", "", "no"}));

// Steps are 1024 wide: 1047552 is 1023 * 1024 and still shows as K, and 1048576 is the first MB
// value. Bytes and K have no decimals, larger units have one, so 1572864 reads 1.5MB.
TEST(FTPModuleFormatBytes, UnitsAndLimits)
{
    // The expected comma and decimal point are those of US English. The default locale is global
    // and stays set for the tests that run after this one.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(FTPModule::FormatBytes(0), QStringLiteral("0B"));
    EXPECT_EQ(FTPModule::FormatBytes(1023), QStringLiteral("1,023B"));
    EXPECT_EQ(FTPModule::FormatBytes(1024), QStringLiteral("1K"));
    EXPECT_EQ(FTPModule::FormatBytes(1047552), QStringLiteral("1023K"));
    EXPECT_EQ(FTPModule::FormatBytes(1048576), QStringLiteral("1.0MB"));
    EXPECT_EQ(FTPModule::FormatBytes(1572864), QStringLiteral("1.5MB"));
    EXPECT_EQ(FTPModule::FormatBytes(3221225472.0), QStringLiteral("3.0GB"));
}

// ---- Listings ----

const QDateTime kNow(QDate(2024, 6, 15), QTime(10, 30, 45));

// One listing line and the entry expected from it. The date is compared to the minute, and an
// empty owner, group or link means the line names none.
struct ListCase {
    const char *line;
    const char *name;
    const char *type;
    double size;
    const char *date; // yyyy-MM-dd HH:mm
    const char *owner;
    const char *group;
    const char *link;
};

class ListLine : public testing::TestWithParam<ListCase>
{
};

TEST_P(ListLine, ReadsEntry)
{
    const ListCase &c = GetParam();
    // The current time is passed in, so the year chosen for dates without one does not depend on
    // the day the test runs.
    const FTPListItem item(QString::fromUtf8(c.line), QStringLiteral("/pub"), kNow);
    // Stops the case here, as the fields of an invalid entry would add nothing but misleading
    // failures.
    ASSERT_TRUE(item.IsValid()) << c.line;
    EXPECT_EQ(item.Name(), QString::fromUtf8(c.name));
    EXPECT_EQ(item.Path(), QStringLiteral("/pub/") + QString::fromUtf8(c.name));
    EXPECT_EQ(item.Type(), QString::fromUtf8(c.type));
    EXPECT_EQ(item.Size(), c.size);
    EXPECT_EQ(item.LastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm")), QString::fromUtf8(c.date));
    EXPECT_EQ(item.Owner(), QString::fromUtf8(c.owner));
    EXPECT_EQ(item.Group(), QString::fromUtf8(c.group));
    EXPECT_EQ(item.LinksTo(), QString::fromUtf8(c.link));
}

// Unix lines may lack the link count or the group, and a single blank ends the date, so further
// blanks belong to the name. A link's relative target is put behind the directory with its dots
// kept: "../x" gives "/pub/../x". In DOS lines the two-digit years split between 49 and 50, giving
// 2049 and 1950; 12:05AM is 00:05 and 12:05PM stays 12:05.
INSTANTIATE_TEST_SUITE_P(Formats, ListLine,
    testing::Values(ListCase {"drwxr-xr-x   2 ftp ftp 4096 Mar 01 09:15 docs", "docs", "Directory", 4096,
                        "2024-03-01 09:15", "ftp", "ftp", ""},
        // A month later in the year than now: last year.
        ListCase {
            "-rw-r--r-- 1 u g 10 Dec 24 18:00 xmas.txt", "xmas.txt", "File", 10, "2023-12-24 18:00", "u", "g", ""},
        // A date without a year is never in the future, in this month too...
        ListCase {
            "-rw-r--r-- 1 u g 10 Jun 30 08:00 later.txt", "later.txt", "File", 10, "2023-06-30 08:00", "u", "g", ""},
        // ...but a server's clock or zone may run up to a day ahead.
        ListCase {
            "-rw-r--r-- 1 u g 10 Jun 16 08:00 ahead.txt", "ahead.txt", "File", 10, "2024-06-16 08:00", "u", "g", ""},
        ListCase {"-rw-r--r-- 1 u g 5 jan 2 2019 old.txt", "old.txt", "File", 5, "2019-01-02 00:00", "u", "g", ""},
        ListCase {"-rw-r--r-- 1 u g 7 Feb 5 12:00 two  blanks and end ", "two  blanks and end ", "File", 7,
            "2024-02-05 12:00", "u", "g", ""},
        ListCase {"-rw-r--r-- 1 u g 7 Feb 5 12:00 Grüße ñ 日本.txt", "Grüße ñ 日本.txt", "File", 7, "2024-02-05 12:00",
            "u", "g", ""},
        ListCase {
            "lrwxrwxrwx 1 u g 3 Jan 1 00:00 up -> ../x", "up", "Link", 3, "2024-01-01 00:00", "u", "g", "/pub/../x"},
        ListCase {"-rw-r--r-- u g 9 Jan 1 00:00 nocount", "nocount", "File", 9, "2024-01-01 00:00", "u", "g", ""},
        ListCase {
            "-rw-r--r-- [RWCEAFMS] u 9 Jan 1 00:00 netware", "netware", "File", 9, "2024-01-01 00:00", "u", "", ""},
        ListCase {"drwxr-xr-x folder 12 Jan 1 00:00 mac", "mac", "Directory", 12, "2024-01-01 00:00", "", "", ""},
        ListCase {"Drwxr-xr-x 2 u g 0 JAN 1 00:00 upper", "upper", "Directory", 0, "2024-01-01 00:00", "u", "g", ""},
        ListCase {"12-25-23  01:30PM       <DIR>          My Documents", "My Documents", "Directory", 0,
            "2023-12-25 13:30", "", "", ""},
        ListCase {"01-02-1999  12:05AM           1234567 annual report 1998.pdf", "annual report 1998.pdf", "File",
            1234567, "1999-01-02 00:05", "", "", ""},
        ListCase {"07-04-50  12:05PM 3 a", "a", "File", 3, "1950-07-04 12:05", "", "", ""},
        ListCase {"07-04-50  12:05PM 1,234,567 grouped", "grouped", "File", 1234567, "1950-07-04 12:05", "", "", ""},
        ListCase {"07-04-49  11:59AM 3 b", "b", "File", 3, "2049-07-04 11:59", "", "", ""}));

TEST(FTPListingParse, DropsUnreadableLinesAndKeepsThem)
{
    // Two lines are readable, three are not, and two are blank or empty. The "\r" after the first
    // "a" has no "\n" behind it, so the three blanks that follow still belong to that line.
    const QString text = QStringLiteral("total 12\r\n"
                                        "-rw-r--r-- 1 u g 1 Jan 1 00:00 a\r"
                                        "   \n"
                                        "\n"
                                        "Jan 1 starts with a month\n"
                                        "-rw-r--r-- 1 u g 1 Jan 1 00:00 .hidden\n"
                                        "+ a server's own format\n");
    const FTPListing listing(QStringLiteral("/"), text, kNow);
    ASSERT_EQ(listing.Count(), 2);
    // Lines end at LF or CR LF: a lone CR stays in the name.
    EXPECT_EQ(listing.Item(0)->Path(), QStringLiteral("/a\r   "));
    // One readable line is enough for a valid listing, whatever else was rejected.
    EXPECT_TRUE(listing.IsValid());
    // Rejected lines keep their order and lose their line ends; the empty line is dropped without
    // being reported.
    EXPECT_EQ(listing.RejectedLines(),
        QStringList({QStringLiteral("total 12"), QStringLiteral("Jan 1 starts with a month"),
            QStringLiteral("+ a server's own format")}));
    EXPECT_EQ(listing.VisibleFiles()->Count(), 1);
    EXPECT_EQ(listing.InvisibleFiles()->Item(0)->Name(), QStringLiteral(".hidden"));
    EXPECT_THROW(listing.Item(2), std::out_of_range);

    // The directory "rel" has no leading slash, and the entry's path is expected directly under
    // "/".
    const FTPListing hiddenOnly(QStringLiteral("rel"), QStringLiteral("-rw-r--r-- 1 u g 1 Jan 1 00:00 .x\n"), kNow);
    EXPECT_EQ(hiddenOnly.Item(0)->Path(), QStringLiteral("/.x"));
    EXPECT_EQ(hiddenOnly.VisibleFiles()->Count(), 0);
    // A filter that leaves nothing still yields a valid listing, unlike the text below, in which
    // no line could be read.
    EXPECT_TRUE(hiddenOnly.VisibleFiles()->IsValid());

    const FTPListing junk(QStringLiteral("/"), QStringLiteral("garbage\nmore garbage"), kNow);
    EXPECT_EQ(junk.Count(), 0);
    EXPECT_FALSE(junk.IsValid());
}

// The first word that looks like a month is taken as the date's start. Here that is the owner
// "may": the word before it, 1, becomes the size, "g" and "10" fill the places of day and time,
// and the rest becomes the name.
TEST(FTPListingParse, OwnerNamedLikeAMonthTakesTheMonthColumn)
{
    const FTPListItem item(QStringLiteral("-rw-r--r-- 1 may g 10 Jun 3 10:00 f"), QStringLiteral("/"), kNow);
    ASSERT_TRUE(item.IsValid());
    EXPECT_EQ(item.Size(), 1);
    EXPECT_EQ(item.Name(), QStringLiteral("Jun 3 10:00 f"));
}

// A chunk with the flag before and after it. The flag tells that the previous chunk ended in CR,
// whose line end has already been written.
struct LineEndCase {
    QByteArray in;
    bool trailerBefore;
    QByteArray out;
    bool trailerAfter;
};

// CR, LF and CR LF each become one CR LF, also when a pair is split between chunks: "a\r" gives
// "a\r\n" and sets the flag, then "\nb" gives just "b" because its LF belongs to the CR already
// sent.
TEST(TextModeUpload, LineEndsBecomeCRLFOnceAcrossChunks)
{
    const LineEndCase cases[] = {{"a\nb", false, "a\r\nb", false}, {"a\rb", false, "a\r\nb", false},
        {"a\r\nb", false, "a\r\nb", false}, {"a\r", false, "a\r\n", true}, {"\nb", true, "b", false},
        {"\n", true, "", false}};
    for (const LineEndCase &c : cases) {
        // The call reads and updates the flag, so each case works on a copy and compares it
        // afterwards.
        bool trailer = c.trailerBefore;
        EXPECT_EQ(TransferSocket::toNetworkLineEnds(c.in, trailer), c.out) << c.in.toStdString();
        EXPECT_EQ(trailer, c.trailerAfter) << c.in.toStdString();
    }
}
} // namespace
